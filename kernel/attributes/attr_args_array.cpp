/*
 * Array access to an attribute by name.  Readers let object_attr_getvalueof
 * allocate, copy what fits into the caller's array and answer the full value
 * count, so a caller can tell that its array was too short.  Writers convert
 * into a local buffer and set the value with one call; arrays longer than
 * the buffer are cut to its length.
 */
#include <algorithm>

#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/memory.h"
#include "vyl/mess.h"

namespace {

/* Copies up to `max` values through `convert`; answers the value count. */
template <typename T, typename Convert>
long read_array(void *x, t_symbol *name, long max, T *values, Convert convert)
{
    if (!x || !name)
        return 0;
    long count = 0;
    t_atom *atoms = nullptr;
    if (object_attr_getvalueof(static_cast<t_object *>(x), name, &count, &atoms) != KERNEL_ERR_NONE)
        count = 0;
    long copied = values ? std::min(std::max(max, 0L), count) : 0;
    for (long i = 0; i < copied; ++i)
        values[i] = convert(atoms[i]);
    if (atoms)
        sysmem_freeptr(atoms);
    return count;
}

template <typename T, typename Convert>
t_kernel_err write_array(void *x, t_symbol *name, long count, const T *values, Convert convert)
{
    if (!x || !name || !values)
        return KERNEL_ERR_GENERIC;
    t_atom buffer[ATTR_ARRAY_MAX];
    long n = std::min(std::max(count, 0L), static_cast<long>(ATTR_ARRAY_MAX));
    for (long i = 0; i < n; ++i)
        convert(&buffer[i], values[i]);
    return object_attr_setvalueof(static_cast<t_object *>(x), name, n, buffer);
}

unsigned char low_byte(const t_atom &a)
{
    return static_cast<unsigned char>(atom_getlong(&a));
}

} // namespace

long object_attr_getlong_array(void *x, t_symbol *name, long max, t_atom_long *values)
{
    return read_array(x, name, max, values, [](const t_atom &a) { return atom_getlong(&a); });
}

long object_attr_getchar_array(void *x, t_symbol *name, long max, unsigned char *values)
{
    return read_array(x, name, max, values, low_byte);
}

long object_attr_getfloat_array(void *x, t_symbol *name, long max, float *values)
{
    return read_array(x, name, max, values, [](const t_atom &a) { return static_cast<float>(atom_getfloat(&a)); });
}

long object_attr_getdouble_array(void *x, t_symbol *name, long max, double *values)
{
    return read_array(x, name, max, values, [](const t_atom &a) { return atom_getfloat(&a); });
}

long object_attr_getsym_array(void *x, t_symbol *name, long max, t_symbol **values)
{
    return read_array(x, name, max, values, [](const t_atom &a) { return atom_getsym(&a); });
}

t_kernel_err object_attr_setlong_array(void *x, t_symbol *name, long count, t_atom_long *values)
{
    return write_array(x, name, count, values, atom_setlong);
}

t_kernel_err object_attr_setchar_array(void *x, t_symbol *name, long count, unsigned char *values)
{
    return write_array(x, name, count, values, [](t_atom *a, unsigned char v) { atom_setlong(a, v); });
}

t_kernel_err object_attr_setfloat_array(void *x, t_symbol *name, long count, float *values)
{
    return write_array(x, name, count, values, [](t_atom *a, float v) { atom_setfloat(a, v); });
}

t_kernel_err object_attr_setdouble_array(void *x, t_symbol *name, long count, double *values)
{
    return write_array(x, name, count, values, atom_setfloat);
}

t_kernel_err object_attr_setsym_array(void *x, t_symbol *name, long count, t_symbol **values)
{
    return write_array(x, name, count, values, atom_setsym);
}
