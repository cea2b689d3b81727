/*
 * Frozen attribute values: freezing keeps a copy of the current value in the
 * attribute's "freezevalue" attribute and marks it with "frozen", so that
 * later changes to the live value leave the frozen one as it was.  The first
 * freeze gives the object its own copy of the attribute, so freezing one
 * object never freezes the others of its class.
 */
#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/common_symbols.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace {

t_symbol *freezevalue_name()
{
    static t_symbol *const name = gensym("freezevalue");
    return name;
}

/* The current value in an array that frees itself. */
struct Value {
    long count = 0;
    t_atom *atoms = nullptr;
    ~Value()
    {
        if (atoms)
            sysmem_freeptr(atoms);
    }
};

t_kernel_err mark_frozen(t_object *x, t_symbol *attrname, t_object *attr, long way, Value &current)
{
    if (object_attr_setlong(attr, _sym_(frozen), way ? 1 : 0) != KERNEL_ERR_NONE)
        return KERNEL_ERR_GENERIC;
    if (!way)
        return KERNEL_ERR_NONE;
    return object_attr_attr_setvalueof(x, attrname, freezevalue_name(), current.count, current.atoms);
}

t_kernel_err first_freeze(t_object *x, t_symbol *attrname, long way, Value &current)
{
    if (!way)
        return KERNEL_ERR_GENERIC;
    t_atom on;
    atom_setlong(&on, 1);
    t_kernel_err result = object_attr_addattr_atoms(x, attrname->s_name, freezevalue_name()->s_name, _sym_(atom), 0,
                                                    current.count, current.atoms);
    if (result != KERNEL_ERR_NONE)
        return result;
    return object_attr_addattr_atoms(x, attrname->s_name, "frozen", _sym_(char), 0, 1, &on);
}

} // namespace

t_kernel_err object_attr_freeze(t_object *x, t_symbol *attrname, long way)
{
    t_object *attr = x && attrname ? object_attr_get(x, attrname) : nullptr;
    if (!attr)
        return KERNEL_ERR_GENERIC;
    Value current;
    object_attr_getvalueof(x, attrname, &current.count, &current.atoms);
    t_kernel_err result = object_attr_get(attr, _sym_(frozen)) ? mark_frozen(x, attrname, attr, way, current)
                                                               : first_freeze(x, attrname, way, current);
    if (result != KERNEL_ERR_NONE)
        return result;
    object_notify(x, gensym("attr_freeze"), object_attr_get(x, attrname));
    return KERNEL_ERR_NONE;
}

t_kernel_err object_attr_getvalueof_frozen(t_object *x, t_symbol *attrname, long frozenonly, long *count,
                                           t_atom **atoms)
{
    if (!x || !attrname)
        return KERNEL_ERR_GENERIC;
    if (object_attr_attr_getlong(x, attrname, _sym_(frozen)))
        return object_attr_attr_getvalueof(x, attrname, freezevalue_name(), count, atoms);
    if (frozenonly)
        return KERNEL_ERR_GENERIC;
    return object_attr_getvalueof(x, attrname, count, atoms);
}
