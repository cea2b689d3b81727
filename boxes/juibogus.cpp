/*
 * The placeholder box "juibogus": made by the patcher when the class a
 * box dictionary names cannot be made.  It is built from that dictionary
 * like any box, so it keeps the asked place, size and id, and it makes as
 * many inlets and outlets as the dictionary saved ("numinlets",
 * "numoutlets"), so the document's cords still attach.  It saves under the
 * name of the class it stands for ("realclass"), and writes back every
 * entry of the dictionary it was made from that the box itself does not
 * write, so a document whose class is missing loses nothing of the box.
 * A cord read to an iolet it lacks makes it grow iolets up to that one
 * (jbogus_makeinlet, jbogus_makeoutlet), within the bound.  The editor
 * gives it its look.
 */
#include "jbox_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/jbox_classes.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

struct t_juibogus {
    t_jbox j_box;
    t_symbol *j_realclass;
    t_dictionary *j_saved; /* owned: the entries to write back */
};

t_class *s_class = nullptr;

/* Saved counts are trusted only up to a size no real box reaches. */
constexpr t_atom_long k_most_iolets = JBOGUS_MOST_IOLETS;
/* The placeholder's box: its own inlet drawn, no border, free to grow
   either way, and the unnamed flag 0x8. */
constexpr long k_record_flags = BOXFLAG_DRAWFIRSTIN | BOXFLAG_NOBORDER | 0x8 | BOXFLAG_GROWBOTH;
static_assert(k_record_flags == 75, "the placeholder's box flags");

t_atom_long saved_count(t_dictionary *d, t_symbol *key)
{
    t_atom_long n = 0;
    dictionary_getdeflong(d, key, &n, 0);
    return n < 0 ? 0 : (n > k_most_iolets ? k_most_iolets : n);
}

void make_iolets(t_juibogus *x, t_dictionary *d)
{
    t_object *self = &x->j_box.b_ob;
    for (t_atom_long k = 1; k < saved_count(d, vyl::boxes::syms().numinlets); ++k)
        inlet_append(self, self, nullptr, nullptr);
    for (t_atom_long k = 0; k < saved_count(d, vyl::boxes::syms().numoutlets); ++k)
        outlet_append(self, nullptr, nullptr);
}

void *juibogus_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<t_juibogus *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    if (jbox_new(&x->j_box, k_record_flags, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    auto *d = static_cast<t_dictionary *>(object_dictionaryarg(argc, argv));
    x->j_realclass = _sym_(nothing);
    dictionary_getdefsym(d, _sym_(realclass), &x->j_realclass, _sym_(nothing));
    x->j_box.b_bogus = 1;
    x->j_saved = d ? dictionary_clone(d) : nullptr;
    // What the patcher added for the placeholder is not part of the box.
    for (t_symbol *added : {_sym_(pound_P), _sym_(realclass), gensym("arguments")})
        if (x->j_saved)
            dictionary_deleteentry(x->j_saved, added);
    make_iolets(x, d);
    jbox_ready(&x->j_box);
    return x;
}

void juibogus_free(t_juibogus *x)
{
    jbox_free(&x->j_box);
    if (x->j_saved)
        object_free(x->j_saved);
}

void juibogus_jsave(t_juibogus *x, t_dictionary *d)
{
    if (x->j_saved && d)
        dictionary_copyunique(d, x->j_saved);
}

t_symbol *juibogus_postname(t_juibogus *x)
{
    return x->j_realclass;
}

void juibogus_helpname(t_juibogus *x, char *name)
{
    strncpy_zero(name, x->j_realclass->s_name, 256);
}

long juibogus_mousedown(t_juibogus *)
{
    return 0;
}

} // namespace

void juibogus_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("juibogus", as_method(juibogus_new), as_method(juibogus_free), sizeof(t_juibogus),
                           nullptr, ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    class_addmethod(c, as_method(juibogus_jsave), "jsave", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(juibogus_postname), "postname", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(juibogus_helpname), "helpname", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(juibogus_mousedown), "mousedown", ATOMTYPE_CANT, 0);
    vyl::boxes::add_silent_methods(c);
    jbox_initclass(c, 0);
    class_register(_sym_(box), c);
    s_class = c;
}

t_symbol *jbox_get_realclass(t_object *box)
{
    if (!box || object_class(box) != s_class)
        return nullptr;
    return reinterpret_cast<t_juibogus *>(box)->j_realclass;
}
