/*
 * Whether an attribute counts as changed: it was written, it holds a
 * value, and it is frozen or differs from the transform default of its
 * class.  The table of transform defaults is read from a file on the
 * search path, which the kernel cannot search: a layer above answers
 * through the kernel's hooks, and without it every written, non-empty
 * attribute counts as changed.
 */
#include <cmath>

#include "vyl/internal/atom.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"

namespace {

/* Floats closer than this are the same value: a default written in a file
   is read back as the nearest double, a value may have passed through a
   float32 field. */
constexpr double k_float_tolerance = 1e-7;

bool is_number(const t_atom *a)
{
    return a->a_type == ATOMTYPE_LONG || a->a_type == ATOMTYPE_FLOAT;
}

/* A default that stands for any unique name. */
t_symbol *any_unique_name()
{
    static t_symbol *const s = gensym("##uniqueid##");
    return s;
}

/* The value's atoms against the class's transform default, atom by atom;
   with no default for the attribute, the value counts as changed. */
bool differs_from_transform_default(t_object *x, t_symbol *attrname, long count, const t_atom *value)
{
    long defaults = 0;
    t_atom *given = nullptr;
    if (!g_kernel_hooks.transform_default ||
        g_kernel_hooks.transform_default(object_classname(x), attrname, &defaults, &given) != 0)
        return true;
    bool differs = defaults < 1 || defaults != count;
    for (long k = 0; !differs && k < count; ++k)
        differs = atom_isdirty(value + k, given + k) != 0;
    sysmem_freeptr(given);
    return differs;
}

} // namespace

long atom_isdirty(const t_atom *value, const t_atom *defaultvalue)
{
    if (!value || !defaultvalue)
        return 0;
    t_atom given = *defaultvalue;
    if (atomisstring(&given))
        atom_setsym(&given, atom_getsym(defaultvalue));
    if (given.a_type == ATOMTYPE_SYM && given.a_w.w_sym == any_unique_name())
        return !(value->a_type == ATOMTYPE_SYM && symbol_is_unique(value->a_w.w_sym));
    if (is_number(value) && is_number(&given) &&
        (value->a_type == ATOMTYPE_FLOAT || given.a_type == ATOMTYPE_FLOAT))
        return std::fabs(atom_getfloat(value) - atom_getfloat(&given)) > k_float_tolerance;
    return !atom_equal(value, &given);
}

long object_attr_getdirty(t_object *x, t_symbol *attrname)
{
    t_object *attr = x && attrname ? object_attr_get(x, attrname) : nullptr;
    if (!attr || !(attr_flags_read(attr) & ATTR_DIRTY))
        return 0;
    long count = 0;
    t_atom *value = nullptr;
    long dirty = 0;
    if (object_attr_getvalueof(x, attrname, &count, &value) == KERNEL_ERR_NONE && count > 0 && value)
        dirty = object_attr_frozen(x, attrname) || differs_from_transform_default(x, attrname, count, value);
    sysmem_freeptr(value);
    return dirty;
}
