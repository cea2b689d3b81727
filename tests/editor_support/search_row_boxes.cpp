// The stand-in text box of the Console's search rows (search_row_boxes.h).
#include "search_row_boxes.h"

#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace editorsupport {
namespace {

// Supplies a minimal text box that keeps no text in itself: "set" and "setwithtruncation" write to
// one map keyed by the box's object pointer, which a test reads through shown_texts. A later
// message replaces the entry, and freeing the box erases it, so a new box at the same address does
// not inherit old text. search_row_boxes_init has to run first, since comment_new finds its class
// by name.
struct Comment {
    t_jbox box;
};

void *comment_new(t_symbol *s, long argc, t_atom *argv)
{
    auto *x = static_cast<Comment *>(object_alloc(class_findbyname(gensym("box"), s)));
    if (!x)
        return nullptr;
    if (jbox_new(&x->box, BOXFLAG_NOBORDER, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    jbox_ready(&x->box);
    return x;
}

void comment_free(Comment *x)
{
    shown_texts().erase(&x->box.b_ob);
    jbox_free(&x->box);
}

void comment_set(Comment *x, t_symbol *, long argc, t_atom *argv)
{
    shown_texts()[&x->box.b_ob] = {argc > 0 ? atom_getsym(argv)->s_name : "", -1, ""};
}

void comment_setwithtruncation(Comment *x, t_symbol *, long argc, t_atom *argv)
{
    // Text, width and suffix are all needed; a shorter message leaves the previous entry as it
    // was.
    if (argc < 3)
        return;
    shown_texts()[&x->box.b_ob] = {atom_getsym(argv)->s_name, long(atom_getlong(argv + 1)),
                                   atom_getsym(argv + 2)->s_name};
}

} // namespace

std::map<t_object *, ShownText> &shown_texts()
{
    static std::map<t_object *, ShownText> texts;
    return texts;
}

void search_row_boxes_init()
{
    // A "comment" box class that is already registered stays in place, whichever code made it.
    if (class_findbyname(gensym("box"), gensym("comment")))
        return;
    t_class *c = class_new("comment", as_method(comment_new), as_method(comment_free), sizeof(Comment), nullptr,
                           ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, BOXFLAG_NOBORDER);
    class_addmethod(c, as_method(comment_set), "set", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(comment_setwithtruncation), "setwithtruncation", ATOMTYPE_GIMME, 0);
    class_register(gensym("box"), c);
}

} // namespace editorsupport
