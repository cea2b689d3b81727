/*
 * Revealing objects: the view of the patcher holding an object, opened
 * when asked.  A patcher embedded in a "bpatcher" box may be shown by the
 * box's view only; then a window of its own is preferred, else its owner
 * opens one ("openassoc"), else a new view is made.  Highlighting,
 * selecting and inspecting then act on the view found.
 */
#include <vector>

#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/object_reveal.h"
#include "vyl/patcherview.h"
#include "vyl/string_object.h"

namespace {

t_symbol *sym(const char *name)
{
    return gensym(name);
}

/* The object's box; a box stands for itself (a box whose object could not
   be made is what its errors are credited to). */
t_object *box_of(t_object *x)
{
    t_object *box = nullptr;
    if (object_obex_lookup(x, sym("#B"), &box) == KERNEL_ERR_NONE && box)
        return box;
    return jbox_get_patcher(x) ? x : nullptr;
}

/* The patcher's owner object when it answers "openassoc", else null. */
t_object *opening_owner(t_object *patcher)
{
    t_object *assoc = nullptr;
    object_method(patcher, sym("getassoc"), &assoc);
    return assoc && zgetfn(assoc, sym("openassoc")) ? assoc : nullptr;
}

t_object *open_through_owner(t_object *owner, t_object *patcher)
{
    return static_cast<t_object *>(object_method(owner, sym("openassoc"), patcher));
}

/* A view of an embedded patcher: one in a window of its own, else one its
   owner opens, else a new one; the first view walked when all fail. */
t_object *embedded_view(t_object *patcher)
{
    const long count = static_cast<long>(object_attr_getlong(patcher, sym("numviews")));
    t_object *first = nullptr;
    for (long i = 0; i < count; ++i) {
        auto *view = static_cast<t_object *>(object_method(patcher, sym("getnthview"), reinterpret_cast<void *>(i)));
        if (!view)
            continue;
        t_object *holder = nullptr;
        object_method(view, sym("getholder"), &holder);
        if (holder && object_classname(holder) != sym("bpatcher_holder"))
            return view;
        if (!first)
            first = view;
    }
    t_object *view = nullptr;
    if (t_object *owner = opening_owner(patcher))
        view = open_through_owner(owner, patcher);
    else
        view = static_cast<t_object *>(object_new(sym("nobox"), sym("patcherview"), patcher));
    return view ? view : first;
}

t_object *make_visible(t_object *patcher, t_object *view)
{
    if (t_object *owner = opening_owner(patcher)) {
        if (t_object *opened = open_through_owner(owner, patcher))
            return opened;
        object_method(patcher, sym("vis"));
        return jpatcher_get_firstview(patcher);
    }
    if (!view) {
        object_method(patcher, sym("vis"));
        return jpatcher_get_firstview(patcher);
    }
    // Tabbed windows are not built: a view is brought forward by itself.
    object_method(view, sym("vis"));
    return view;
}

/* Each object as an object atom. */
std::vector<t_atom> object_atoms(long count, t_object **objects)
{
    std::vector<t_atom> atoms(static_cast<size_t>(count > 0 ? count : 0));
    for (size_t i = 0; i < atoms.size(); ++i)
        atom_setobj(&atoms[i], objects[i]);
    return atoms;
}

void show(long count, t_object **objects, t_atom *text, long open)
{
    if (count < 1 || !objects)
        return;
    if (t_object *view = object_reveal(objects[0], open))
        object_tinge(view, count, objects, text);
}

} // namespace

t_object *object_reveal(t_object *x, long open)
{
    t_object *patcher = x ? object_patcher(x) : nullptr;
    if (!patcher)
        return nullptr;
    t_object *view = jpatcher_get_firstview(patcher);
    if (!open)
        return view;
    if (jpatcher_containedwithin(patcher, sym("bpatcher"), 0))
        view = embedded_view(patcher);
    return make_visible(patcher, view);
}

void object_tinge(t_object *view, long count, t_object **objects, t_atom *text)
{
    if (!view || count < 1 || !objects)
        return;
    std::vector<t_atom> atoms = object_atoms(count, objects);
    object_method(view, sym("tinge"), reinterpret_cast<void *>(count), atoms.data(), text, reinterpret_cast<void *>(1),
                  reinterpret_cast<void *>(1), nullptr);
}

void object_show(long count, t_object **objects, t_atom *text)
{
    show(count, objects, text, 1);
}

void object_show_ifvisible(long count, t_object **objects, t_atom *text)
{
    show(count, objects, text, 0);
}

void object_select(t_atom *, t_object **objects)
{
    if (!objects || !objects[0])
        return;
    t_object *view = object_reveal(objects[0], 1);
    t_object *box = box_of(objects[0]);
    if (!view || !box)
        return;
    patcherview_set_locked(view, 0);
    t_atom a;
    atom_setobj(&a, box);
    object_attr_setvalueof(view, sym("selectedboxes"), 1, &a);
}

void object_inspect(long count, t_object **objects)
{
    if (count < 1 || !objects)
        return;
    t_object *view = object_reveal(objects[0], 1);
    if (!view)
        return;
    std::vector<t_atom> boxes;
    for (long i = 0; i < count; ++i)
        if (t_object *box = objects[i] ? box_of(objects[i]) : nullptr) {
            boxes.emplace_back();
            atom_setobj(&boxes.back(), box);
        }
    object_method_typed(view, sym("inspector"), static_cast<long>(boxes.size()), boxes.data(), nullptr);
}

void postrow_reveal(Postrow *row)
{
    t_object *x = row ? vylwindow_getlivereference(row->referent, 0) : nullptr;
    if (!x)
        return;
    t_string *text = string_new(row->text ? row->text : "");
    t_atom a;
    atom_setobj(&a, text);
    object_show(1, &x, &a);
    object_free(text);
}

void postrow_reveal_selecting(Postrow *row)
{
    postrow_reveal(row);
    t_object *x = row ? vylwindow_getlivereference(row->referent, 0) : nullptr;
    t_object *view = x ? object_reveal(x, 0) : nullptr;
    t_object *box = x ? box_of(x) : nullptr;
    if (!view || !box || patcherview_get_locked(view))
        return;
    t_atom a;
    atom_setobj(&a, box);
    object_attr_setvalueof(view, sym("selectedboxes"), 1, &a);
}

void postrow_select(Postrow *row)
{
    t_object *x = row ? vylwindow_getlivereference(row->referent, 0) : nullptr;
    if (x)
        object_select(nullptr, &x);
}
