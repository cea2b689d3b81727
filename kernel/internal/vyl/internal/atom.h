/*
 * The internal side of vyl/atom.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_ATOM_H
#define VYL_INTERNAL_ATOM_H

#include "vyl/atom.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

t_atom_long atom_toint(const t_atom *a);
t_atom_float atom_tofloat(const t_atom *a);

void string_toatom(t_atom *a);

const char *attostr(short type, const union word *value);
/* Appends the atom's text and a blank to a text of `size` bytes; never
   writes beyond it. */
void appendatom_sized(const t_atom *a, char *text, size_t size);
void atoms_totext_sized(char *text, size_t size, short count, const t_atom *atoms);
t_kernel_err text_toatoms_sized(const char *text, short *count, t_atom *atoms, long capacity);

long atom_replacearg(t_atom *a, long argc, const t_atom *argv, char marker, long keepunmatched, long keepstring);

VYL_EXTERN_C_END

#ifdef __cplusplus
#include <cmath>
#include <limits>

namespace vyl::atoms {

/* One value answered through an attribute getter's out-array: the array is
   made when the caller gave none, the count becomes 1. */
t_kernel_err answer(long *count, t_atom **atoms, const t_atom &value);

inline t_kernel_err answer_long(long *count, t_atom **atoms, t_atom_long value)
{
    t_atom a;
    atom_setlong(&a, value);
    return answer(count, atoms, a);
}

inline t_kernel_err answer_object(long *count, t_atom **atoms, void *value)
{
    t_atom a;
    atom_setobj(&a, value);
    return answer(count, atoms, a);
}

inline t_kernel_err answer_symbol(long *count, t_atom **atoms, t_symbol *value)
{
    t_atom a;
    atom_setsym(&a, value);
    return answer(count, atoms, a);
}

/* A float made an int the way inlets and the int-only classes take it:
   truncated toward zero, held inside the 64-bit range, 0 for NaN (a plain
   cast of such floats is undefined). */
inline t_atom_long float_to_long(double f)
{
    if (std::isnan(f))
        return 0;
    constexpr double top = 9223372036854775807.0; // rounds to 2^63
    if (f >= top)
        return std::numeric_limits<t_atom_long>::max();
    if (f <= -top)
        return std::numeric_limits<t_atom_long>::min();
    return static_cast<t_atom_long>(f);
}

} // namespace vyl::atoms
#endif

#endif
