/*
 * What the patcher controller's edits select in the view they come from:
 * boxes and cords touched by an undo or redo join the selection, so the
 * user sees what changed back, and new cords join it as they are made.
 * The view keeps its selection as the attributes "selectedboxes" and
 * "selectedlines".
 */
#include <vector>

#include "controller_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/obex.h"

namespace {

bool is_cord(t_object *object)
{
    return object_classname(object) == gensym("jpatchline");
}

} // namespace

namespace vyl::editing {

void add_to_selection(t_object *view, t_object *object)
{
    if (!view || !object)
        return;
    t_symbol *attribute = gensym(is_cord(object) ? "selectedlines" : "selectedboxes");
    long count = 0;
    t_atom *atoms = nullptr;
    object_attr_getvalueof(view, attribute, &count, &atoms);
    std::vector<t_atom> selection(atoms, atoms + (atoms ? count : 0));
    sysmem_freeptr(atoms);
    for (const t_atom &a : selection)
        if (a.a_type == ATOMTYPE_OBJ && atom_getobj(&a) == object)
            return;
    t_atom added;
    atom_setobj(&added, object);
    selection.push_back(added);
    object_attr_setvalueof(view, attribute, static_cast<long>(selection.size()), selection.data());
}

void select_replayed(t_jpatchercontroller *x, t_object *object)
{
    if (!x->c_view || !object || !undoing_or_redoing(x))
        return;
    t_object *box = nullptr;
    if (!is_cord(object) && object_obex_lookup(object, gensym("#B"), &box) == KERNEL_ERR_NONE && box)
        object = box;
    add_to_selection(x->c_view, object);
}

} // namespace vyl::editing
