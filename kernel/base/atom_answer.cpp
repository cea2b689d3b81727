/*
 * Answering one value through an attribute getter's out-array, the form
 * every getter of a single value shares.
 */
#include "vyl/internal/atom.h"

namespace vyl::atoms {

t_kernel_err answer(long *count, t_atom **atoms, const t_atom &value)
{
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_GENERIC;
    **atoms = value;
    *count = 1;
    return KERNEL_ERR_NONE;
}

} // namespace vyl::atoms
