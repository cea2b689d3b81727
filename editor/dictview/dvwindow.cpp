/*
 * "dvwindow": a small window for trying "dict.view": a double click opens
 * a locked patcher titled "Dictionary" with one tree box showing a built-in
 * sample dictionary (or one read with "read"); every such window opens
 * where the last one was left.
 */
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "vyl/atom.h"
#include "vyl/atom_format.h"
#include "vyl/atomarray.h"
#include "vyl/attr_dictionary.h"
#include "vyl/charset_convert.h"
#include "vyl/class.h"
#include "vyl/dialogs.h"
#include "vyl/dictionary.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/types.h"
#include "vyl/attr_args.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/patcherview.h"
#include "vyl/path_names.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"
#include "vyl/translation.h"

namespace vyl::editor::dictview {

namespace {

// Opens a patcher window holding a single tree box and keeps that box as large as the window. A
// double click runs create_patcher(), which builds the patcher, hands the record's dictionary to
// the box and attaches to both patcher and view. From then on dvwindow_notify() drives the rest: a
// changed view rectangle is remembered in s_rect and passed on to the box, and a freed patcher or
// view clears its pointers, so that the next double click knows whether to build or to bring to
// front. "read" only replaces the dictionary that create_patcher() will hand over next.
struct DvWindow {
    t_object ob;
    t_object *patcher;
    t_object *view;
    t_object *box;
    t_dictionary *dictionary;
};

// Has internal linkage, so it is a different variable from the s_class of the "dict.view" class.
t_class *s_class = nullptr;
t_rect s_rect = {0, 0, 0, 0}; // the last window's, shared by every test window

t_atomarray *array_of(std::initializer_list<t_atom> atoms)
{
    // The vector gives atomarray_new a writable block. It dies on return, so the new array must
    // have taken its own copy of the atoms.
    std::vector<t_atom> all(atoms);
    return atomarray_new(long(all.size()), all.data());
}

t_atom long_atom(long n)
{
    t_atom a;
    atom_setlong(&a, n);
    return a;
}

t_atom object_atom(void *o)
{
    t_atom a;
    atom_setobj(&a, o);
    return a;
}

t_dictionary *sample()
{
    // Built from the innermost dictionary outwards, so each is complete before the one around it
    // takes it in; only the outermost is returned.
    t_dictionary *deepest = dictionary_new();
    dictionary_appendlong(deepest, gensym("depth"), 3);
    t_dictionary *inside = dictionary_new();
    dictionary_appendsym(inside, gensym("inside"), gensym("yes"));
    // The object in this list makes the tree show it as a branch "mixed (2)", with the dictionary
    // as branch "1" and the number 2 as leaf "2".
    dictionary_appendatomarray(deepest, gensym("mixed"), reinterpret_cast<t_object *>(array_of(
                                                              {object_atom(inside), long_atom(2)})));
    t_dictionary *deeper = dictionary_new();
    dictionary_appendlong(deeper, gensym("level"), 2);
    dictionary_appenddictionary(deeper, gensym("deepest"), reinterpret_cast<t_object *>(deepest));
    t_atom values[4];
    atom_setlong(values, 1);
    atom_setsym(values + 1, gensym("two"));
    atom_setfloat(values + 2, 66.5);
    atom_setlong(values + 3, -1);
    dictionary_appendatoms(deeper, gensym("values"), 4, values);
    t_dictionary *sub = dictionary_new();
    dictionary_appendsym(sub, gensym("colour"), gensym("blue"));
    dictionary_appendsym(sub, gensym("shape"), gensym("round"));
    dictionary_appendlong(sub, gensym("size"), 12);
    dictionary_appenddictionary(sub, gensym("deeper"), reinterpret_cast<t_object *>(deeper));
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("name"), gensym("sample"));
    dictionary_appendlong(d, gensym("count"), 4);
    dictionary_appendsym(d, gensym("kind"), gensym("test"));
    dictionary_appendlong(d, gensym("version"), 1);
    dictionary_appenddictionary(d, gensym("sub"), reinterpret_cast<t_object *>(sub));
    return d;
}

void resize_box(DvWindow *x)
{
    t_rect r{};
    if (!x->view || !x->box || patcherview_get_rect(x->view, &r) != KERNEL_ERR_NONE)
        return;
    // Only the size is taken, as the box sits at the patcher's origin: a view at 200, 200 of 600
    // by 400 gives 0, 0, 600, 400.
    t_rect placed = {0, 0, r.width, r.height};
    jbox_set_patching_rect(x->box, &placed);
}

void create_patcher(DvWindow *x)
{
    // A width of 0 means no window has been placed yet; remember_place() keeps that meaning by
    // storing only positive widths.
    const t_rect r = s_rect.width != 0 ? s_rect : t_rect{200, 200, 600, 400};
    char text[512];
    std::snprintf(text, sizeof text, "@defrect %.6f %.6f %.6f %.6f @title %s @presentation 0 @toolbarid 0 @noedit 1",
                  r.x, r.y, r.width, r.height, mayquote(str_tr("Dictionary")));
    long argc = 0;
    t_atom *argv = nullptr;
    atom_setparse(&argc, &argv, text);
    t_dictionary *d = dictionary_new();
    attr_args_dictionary(d, short(argc), argv);
    sysmem_freeptr(argv);
    t_atom arg;
    atom_setobj(&arg, d);
    x->patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &arg));
    object_free(d);
    if (!x->patcher)
        return;
    object_attr_setlong(x->patcher, gensym("locked"), 1);
    object_attr_setlong(x->patcher, gensym("enablehscroll"), 0);
    object_attr_setlong(x->patcher, gensym("enablevscroll"), 0);
    object_attach_byptr_register(x, x->patcher, gensym("nobox"));
    x->box = newobject_sprintf(x->patcher, "@vylclass dictionaryview @patching_rect 0 0 100 100");
    if (x->box)
        object_method(jbox_get_object(x->box), gensym("setdictionary"), x->dictionary);
    // Comes after "setdictionary", so the box has been given its dictionary when the window
    // appears, and before the view is fetched below.
    object_method(x->patcher, gensym("vis"));
    x->view = jpatcher_get_firstview(x->patcher);
    if (x->view)
        object_attach_byptr(x, x->view);
    // No rectangle notice may have come since the attachment, so the box is fitted once directly.
    resize_box(x);
}

void dvwindow_dblclick(DvWindow *x)
{
    if (!x->patcher)
        create_patcher(x);
    else
        object_method(x->patcher, gensym("front"));
}

/* The view's rectangle when it changes: the next test window opens
   there. */
void remember_place(DvWindow *x)
{
    t_rect r{};
    if (x->view && patcherview_get_rect(x->view, &r) == KERNEL_ERR_NONE && r.width > 0)
        s_rect = r;
}

t_atom_long dvwindow_notify(DvWindow *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    // The test on sender matters because the view and patcher fields may be null, and a null
    // sender would match them.
    if (msg == gensym("free") && sender && (sender == x->view || sender == x->patcher)) {
        // The box goes with its patcher. The view is cleared in both cases, so a patcher whose
        // view alone was freed is kept.
        if (sender == x->patcher)
            x->patcher = x->box = nullptr;
        x->view = nullptr;
    } else if (msg == gensym("attr_modified") && sender && sender == x->view) {
        auto *name = static_cast<t_symbol *>(object_method(data, gensym("getname")));
        if (name == gensym("rect")) {
            remember_place(x);
            resize_box(x);
        }
    }
    return 0;
}

/* With no name (the default) the open dialog chooses the file. */
void dvwindow_read(DvWindow *x, t_symbol *name)
{
    char filename[MAX_PATH_CHARS] = "";
    t_pathid path = 0;
    t_fourcc type = 0, json = vyl_fourcc("JSON");
    if (name && name->s_name[0]) {
        std::snprintf(filename, sizeof filename, "%s", name->s_name);
        if (locatefile_extended(filename, &path, &type, &json, 1) != 0)
            return;
    } else if (open_dialog(filename, &path, &type, &json, 1) != 0)
        return;
    t_dictionary *d = nullptr;
    if (dictionary_read(filename, path, &d) != KERNEL_ERR_NONE || !d)
        return;
    // The old dictionary goes only after the new one was read, so a failed read leaves the current
    // one in place.
    if (x->dictionary)
        object_free(x->dictionary);
    x->dictionary = d;
}

void *dvwindow_new()
{
    auto *x = static_cast<DvWindow *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->patcher = x->view = x->box = nullptr;
    x->dictionary = sample();
    return x;
}

void dvwindow_free(DvWindow *x)
{
    // The patcher goes first, since its box was given the dictionary freed next.
    if (x->patcher)
        object_free(x->patcher);
    if (x->dictionary)
        object_free(x->dictionary);
}

} // namespace

void dvwindow_initclass()
{
    if (s_class)
        return;
    t_class *c = class_new("dvwindow", as_method(dvwindow_new), as_method(dvwindow_free), sizeof(DvWindow), nullptr, 0);
    class_addmethod(c, as_method(dvwindow_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(dvwindow_dblclick), "dblclick", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(dvwindow_read), "read", ATOMTYPE_DEFSYM, 0);
    class_register(gensym("box"), c);
    s_class = c;
}

} // namespace vyl::editor::dictview
