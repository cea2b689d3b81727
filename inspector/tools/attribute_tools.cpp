/*
 * The inspector's tools on the selected row, each with the question of
 * whether it applies (the menus of the inspector window bind both):
 * revert, back to the default, to a named default or to the frozen value
 * (each one change of the row, so one undo step on boxes), freeze and
 * thaw, and adding and removing an instance attribute.
 */
#include "../box/row_parts.h"

#include <algorithm>
#include <cstdio>

#include "vyl/dictionary.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/defaults.h"
#include "vyl/internal/jinspector_tools.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/objectlist.h"
#include "vyl/jbox.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/symbol.h"

using vyl::inspector::sym;
using vyl::inspector::first_of;

namespace {

bool settable(t_attreditor *e)
{
    return e && object_attr_usercanset(first_of(e), e->name);
}

/* Atoms the tool sets, freed when they belong to it. */
struct Value {
    ~Value()
    {
        if (owned)
            sysmem_freeptr(atoms);
    }
    long count = 0;
    t_atom *atoms = nullptr;
    bool owned = true;
};

/* One change of the row: begin, set on every object, end, redraw. */
void set_as_one_change(t_jinspector *x, t_attreditor *e, long count, t_atom *atoms)
{
    t_symbol *value = sym("value");
    jdataview_begincellchange(x->dv, value, e);
    jdataview_setcellvalue(x->dv, value, e, count, atoms);
    jdataview_endcellchange(x->dv, value, e);
    jdataview_redrawcell(x->dv, value, e);
}

bool object_default(t_object *o, t_symbol *name, Value *out)
{
    char allocated = 0;
    if (defaults_attr_getvalueof(o, name, &out->count, &out->atoms, &allocated) != KERNEL_ERR_NONE)
        return false;
    out->owned = allocated != 0;
    return out->count > 0;
}

/* The patcher whose controller edits the object: itself, or its box's. */
t_object *controller_for(t_object *o)
{
    t_object *patcher = jpatcher_is_patcher(o) ? o : jbox_get_patcher(o);
    return patcher ? jpatcher_get_controller(patcher) : nullptr;
}

} // namespace

t_attreditor *jinspector_selectedrow(t_jinspector *x)
{
    t_attreditor *e = nullptr;
    if (!x || object_method(x, sym("getselected"), &e) != nullptr || !e)
        return nullptr;
    return e;
}

long jinspector_tool_revert_enabled(t_jinspector *x)
{
    t_attreditor *e = jinspector_selectedrow(x);
    return e && e->revertcount && attreditor_changed(e) && settable(e);
}

void jinspector_tool_revert(t_jinspector *x)
{
    t_attreditor *e = jinspector_selectedrow(x);
    if (!e || !e->revertcount)
        return;
    // The row's own change may take a new revert value: set a copy.
    Value value;
    value.count = e->revertcount;
    value.atoms = static_cast<t_atom *>(static_cast<void *>(sysmem_newptr(sizeof(t_atom) * size_t(value.count))));
    if (!value.atoms)
        return;
    std::copy(e->revertvalue, e->revertvalue + value.count, value.atoms);
    set_as_one_change(x, e, value.count, value.atoms);
}

long jinspector_tool_default_enabled(t_jinspector *x)
{
    t_attreditor *e = jinspector_selectedrow(x);
    return settable(e) && (objectlist_anyhasstyle(e->list) || e->hasprototype);
}

void jinspector_tool_default(t_jinspector *x)
{
    t_attreditor *e = jinspector_selectedrow(x);
    if (!e || (!e->hasprototype && !objectlist_allhavestyle(e->list)))
        return;
    t_object *first = first_of(e);
    t_symbol *value = sym("value");
    if (objectlist_allhavestyle(e->list)) {
        jdataview_begincellchange(x->dv, value, e);
        objectlist_setinherited(e->list, e->name, controller_for(first), 1);
        jdataview_endcellchange(x->dv, value, e);
        jdataview_redrawcell(x->dv, value, e);
        return;
    }
    Value found;
    if (object_default(first, e->name, &found)) {
        set_as_one_change(x, e, found.count, found.atoms);
        return;
    }
    t_dictionary *prototype = dictionary_prototypefromclass(object_class(first));
    long count = 0;
    t_atom *atoms = nullptr;
    if (prototype && dictionary_getatoms(prototype, e->name, &count, &atoms) == KERNEL_ERR_NONE && count > 0)
        set_as_one_change(x, e, count, atoms);
}

long jinspector_tool_settonamedvalue_enabled(t_jinspector *x)
{
    t_attreditor *e = jinspector_selectedrow(x);
    return settable(e) && objectlist_attr_hasnameddefault_deviating(e->list, e->name);
}

void jinspector_tool_settonamedvalue(t_jinspector *x)
{
    t_attreditor *e = jinspector_selectedrow(x);
    for (long i = 0; e && i < objectlist_count(e->list); ++i) {
        Value found;
        if (object_default(e->list->objects[i], e->name, &found)) {
            set_as_one_change(x, e, found.count, found.atoms);
            return;
        }
    }
}

long jinspector_tool_settofrozenvalue_enabled(t_jinspector *x)
{
    t_attreditor *e = jinspector_selectedrow(x);
    return settable(e) && objectlist_attr_anyfrozen_deviating(e->list, e->name);
}

void jinspector_tool_settofrozenvalue(t_jinspector *x)
{
    t_attreditor *e = jinspector_selectedrow(x);
    for (long i = 0; e && i < objectlist_count(e->list); ++i) {
        t_object *o = e->list->objects[i];
        if (!object_attr_frozen(o, e->name))
            continue;
        Value frozen;
        if (object_attr_getvalueof_frozen(o, e->name, 1, &frozen.count, &frozen.atoms) == KERNEL_ERR_NONE &&
            frozen.count > 0)
            set_as_one_change(x, e, frozen.count, frozen.atoms);
        return; // only the first frozen object counts
    }
}

long jinspector_tool_freezestate(t_jinspector *x)
{
    t_attreditor *e = jinspector_selectedrow(x);
    return e && !objectlist_attr_anyfrozen(e->list, e->name);
}

void jinspector_tool_freeze(t_jinspector *x, long state)
{
    t_attreditor *e = jinspector_selectedrow(x);
    if (!e)
        return;
    for (long i = 0; i < objectlist_count(e->list); ++i)
        object_attr_freeze(e->list->objects[i], e->name, state ? 1 : 0);
    jdataview_redrawrow(x->dv, e);
}

/* "untitled_attr_N" from the inspector's count on, past the names an
   inspectee already has (the count starts again with every new box). */
t_symbol *untitled_name(t_jinspector *x)
{
    for (;;) {
        char name[64];
        std::snprintf(name, sizeof name, "untitled_attr_%ld", x->untitledcount++);
        t_symbol *s = gensym(name);
        bool taken = false;
        for (long i = 0; i < objectlist_count(x->inspectees) && !taken; ++i)
            taken = object_attr_get(x->inspectees->objects[i], s) != nullptr;
        if (!taken)
            return s;
    }
}

void jinspector_tool_addinstance(t_jinspector *x, t_atom *result)
{
    if (!x || !objectlist_count(x->inspectees))
        return;
    t_symbol *name = untitled_name(x);
    objectlist_addattr(x->inspectees, name, sym("atom"), 0, 0, nullptr);
    if (t_attreditor *e = attreditor_new(x, x->inspectees, name, 1, 0))
        jinspector_appendrow(x, e);
    if (result)
        atom_setlong(result, 1);
}

void jinspector_tool_removeinstance(t_jinspector *x, t_atom *result)
{
    t_attreditor *e = jinspector_selectedrow(x);
    if (!e)
        return;
    if (result)
        atom_setlong(result, 1);
    if (!object_attr_attr_getlong(objectlist_getfirst(x->inspectees), e->name, sym("instanceattr")))
        return;
    t_symbol *name = e->name;
    object_method(x, sym("attr_deleted"), name); // the row first: it watches the attribute
    objectlist_deleteattr(x->inspectees, name);
}
