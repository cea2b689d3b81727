/*
 * Plain arrays into atoms and back.  Every pair shares one copy loop: the
 * setters write the smaller count and answer -1 when values were left over,
 * the getters the same for atoms that found no room.
 */
#include "vyl/atom_format.h"

#include "vyl/atom.h"

namespace {

// Both arrays must be present and both counts at least 1; otherwise nothing is written and the
// answer is success. The store is passed in as a callable, so the bounds logic stands in one place
// for all element types.
template <typename T, typename Store>
t_kernel_err set_array(long ac, t_atom *av, long count, const T *vals, Store store)
{
    if (!av || !vals || ac < 1 || count < 1)
        return KERNEL_ERR_NONE;
    long n = count < ac ? count : ac;
    for (long i = 0; i < n; ++i)
        store(av + i, vals[i]);
    // The error reports lost values only after the first ones were stored: 4 values for 2 atoms
    // leave 2 set atoms and an error.
    return count > ac ? KERNEL_ERR_GENERIC : KERNEL_ERR_NONE;
}

// Runs the other way, with a loader that turns one atom into one value. Slots of vals beyond the
// number of atoms are not touched, so a caller must not take them as set.
template <typename T, typename Load>
t_kernel_err get_array(long ac, const t_atom *av, long count, T *vals, Load load)
{
    if (!av || !vals || ac < 1 || count < 1)
        return KERNEL_ERR_NONE;
    long n = ac < count ? ac : count;
    for (long i = 0; i < n; ++i)
        vals[i] = load(av + i);
    return ac > count ? KERNEL_ERR_GENERIC : KERNEL_ERR_NONE;
}

// Drops the error code of atom_setlong, which could only report a null atom; set_array has already
// excluded that.
void store_long(t_atom *a, t_atom_long v)
{
    atom_setlong(a, v);
}

void store_float(t_atom *a, double v)
{
    atom_setfloat(a, v);
}

} // namespace

extern "C" {

t_kernel_err atom_setchar_array(long ac, t_atom *av, long count, const unsigned char *vals)
{
    return set_array(ac, av, count, vals, [](t_atom *a, unsigned char v) { store_long(a, v); });
}

t_kernel_err atom_setlong_array(long ac, t_atom *av, long count, const t_atom_long *vals)
{
    return set_array(ac, av, count, vals, store_long);
}

t_kernel_err atom_setplatformlong_array(long ac, t_atom *av, long count, const long *vals)
{
    // Widens from the platform's long, which may have fewer bits than t_atom_long.
    return set_array(ac, av, count, vals, [](t_atom *a, long v) { store_long(a, v); });
}

t_kernel_err atom_setfloat_array(long ac, t_atom *av, long count, const float *vals)
{
    return set_array(ac, av, count, vals, [](t_atom *a, float v) { store_float(a, v); });
}

t_kernel_err atom_setdouble_array(long ac, t_atom *av, long count, const double *vals)
{
    return set_array(ac, av, count, vals, store_float);
}

t_kernel_err atom_setsym_array(long ac, t_atom *av, long count, t_symbol *const *vals)
{
    return set_array(ac, av, count, vals, [](t_atom *a, t_symbol *v) { atom_setsym(a, v); });
}

t_kernel_err atom_setobj_array(long ac, t_atom *av, long count, t_object *const *vals)
{
    return set_array(ac, av, count, vals, [](t_atom *a, t_object *v) { atom_setobj(a, v); });
}

t_kernel_err atom_setatom_array(long ac, t_atom *av, long count, const t_atom *vals)
{
    // A whole-atom copy; an object inside is then shared by both atoms.
    return set_array(ac, av, count, vals, [](t_atom *a, const t_atom &v) { *a = v; });
}

t_kernel_err atom_getchar_array(long ac, const t_atom *av, long count, unsigned char *vals)
{
    // Masks instead of clamping: 256 gives 0 and 257 gives 1.
    return get_array(ac, av, count, vals,
                     [](const t_atom *a) { return static_cast<unsigned char>(atom_getlong(a) & 0xff); });
}

t_kernel_err atom_getlong_array(long ac, const t_atom *av, long count, t_atom_long *vals)
{
    // Conversion is that of atom_getlong, so symbols are parsed as numbers and floats truncated
    // toward zero.
    return get_array(ac, av, count, vals, atom_getlong);
}

t_kernel_err atom_getplatformlong_array(long ac, const t_atom *av, long count, long *vals)
{
    return get_array(ac, av, count, vals, [](const t_atom *a) { return static_cast<long>(atom_getlong(a)); });
}

t_kernel_err atom_getfloat_array(long ac, const t_atom *av, long count, float *vals)
{
    // Narrowing to float can round a value that a double atom held exactly.
    return get_array(ac, av, count, vals, [](const t_atom *a) { return static_cast<float>(atom_getfloat(a)); });
}

t_kernel_err atom_getdouble_array(long ac, const t_atom *av, long count, double *vals)
{
    return get_array(ac, av, count, vals, atom_getfloat);
}

t_kernel_err atom_getsym_array(long ac, const t_atom *av, long count, t_symbol **vals)
{
    // Numbers do not become text here; atom_getsym answers ps_ for them.
    return get_array(ac, av, count, vals, atom_getsym);
}

t_kernel_err atom_getobj_array(long ac, const t_atom *av, long count, t_object **vals)
{
    // An atom of another type loads as null, so check each entry before using it.
    return get_array(ac, av, count, vals,
                     [](const t_atom *a) { return static_cast<t_object *>(atom_getobj(a)); });
}

t_kernel_err atom_getatom_array(long ac, const t_atom *av, long count, t_atom *vals)
{
    return get_array(ac, av, count, vals, [](const t_atom *a) { return *a; });
}

} // extern "C"
