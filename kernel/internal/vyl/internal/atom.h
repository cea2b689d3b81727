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
