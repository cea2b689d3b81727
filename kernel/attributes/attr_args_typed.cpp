/*
 * One-value access to an attribute by name as a long, double, symbol, char
 * or object.  Readers hand object_attr_getvalueof a one-atom array of the
 * caller's, so at most the first value is copied and nothing is allocated.
 */
#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/mess.h"

namespace {

/* The first value of the attribute; false when there is none. */
bool first_value(void *x, t_symbol *name, t_atom &value)
{
    if (!x || !name)
        return false;
    long count = 1;
    t_atom *out = &value;
    if (object_attr_getvalueof(static_cast<t_object *>(x), name, &count, &out) != KERNEL_ERR_NONE)
        return false;
    return count > 0;
}

t_kernel_err set_one(void *x, t_symbol *name, t_atom value)
{
    if (!x || !name)
        return KERNEL_ERR_GENERIC;
    return object_attr_setvalueof(static_cast<t_object *>(x), name, 1, &value);
}

} // namespace

t_atom_long object_attr_getlong(void *x, t_symbol *name)
{
    t_atom a;
    return first_value(x, name, a) ? atom_getlong(&a) : 0;
}

t_atom_float object_attr_getfloat(void *x, t_symbol *name)
{
    t_atom a;
    return first_value(x, name, a) ? atom_getfloat(&a) : 0.0;
}

t_symbol *object_attr_getsym(void *x, t_symbol *name)
{
    t_atom a;
    return first_value(x, name, a) ? atom_getsym(&a) : nullptr;
}

char object_attr_getchar(void *x, t_symbol *name)
{
    t_atom a;
    return first_value(x, name, a) ? static_cast<char>(static_cast<uint8_t>(atom_getlong(&a))) : 0;
}

t_object *object_attr_getobj(void *x, t_symbol *name)
{
    t_atom a;
    return first_value(x, name, a) ? static_cast<t_object *>(atom_getobj(&a)) : nullptr;
}

t_kernel_err object_attr_setlong(void *x, t_symbol *name, t_atom_long value)
{
    t_atom a;
    atom_setlong(&a, value);
    return set_one(x, name, a);
}

t_kernel_err object_attr_setfloat(void *x, t_symbol *name, t_atom_float value)
{
    t_atom a;
    atom_setfloat(&a, value);
    return set_one(x, name, a);
}

t_kernel_err object_attr_setsym(void *x, t_symbol *name, t_symbol *value)
{
    t_atom a;
    atom_setsym(&a, value);
    return set_one(x, name, a);
}

t_kernel_err object_attr_setchar(void *x, t_symbol *name, char value)
{
    t_atom a;
    atom_setlong(&a, static_cast<signed char>(value));
    return set_one(x, name, a);
}

t_kernel_err object_attr_setobj(void *x, t_symbol *name, t_object *value)
{
    t_atom a;
    atom_setobj(&a, value);
    return set_one(x, name, a);
}
