/*
 * Changing the length of an atom array: appending, inserting at the front,
 * removing one atom, clearing, and the one-place shift of a short recent
 * list.  The block always holds exactly the count of atoms, so every change
 * resizes it; when a resize fails the array is left as it was.  Removed or
 * overwritten object atoms are never freed here, whatever the flags.
 */
#include <algorithm>

#include "vyl/internal/native_call.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/memory.h"

namespace {

t_atom *resized_block(t_atomarray *x, t_atom_long count)
{
    if (count < 1 || static_cast<t_ptr_size>(count) > SIZE_MAX / sizeof(t_atom))
        return nullptr;
    return reinterpret_cast<t_atom *>(sysmem_resizeptr(x->av, static_cast<t_ptr_size>(count) * sizeof(t_atom)));
}

/* Makes room for `added` atoms at the end; false when the block could not
   grow. */
bool grow(t_atomarray *x, t_atom_long added)
{
    t_atom *block = resized_block(x, x->ac + added);
    if (!block)
        return false;
    x->av = block;
    x->ac += added;
    return true;
}

} // namespace

t_kernel_err atomarray_appendatoms(t_atomarray *x, long ac, t_atom *av)
{
    if (!x || (ac > 0 && !av))
        return KERNEL_ERR_GENERIC;
    if (ac < 1)
        return KERNEL_ERR_NONE;
    if (x->ac == 0)
        return atomarray_setatoms(x, ac, av);
    const t_atom_long end = x->ac;
    if (!grow(x, ac))
        return KERNEL_ERR_GENERIC;
    std::copy(av, av + ac, x->av + end);
    return KERNEL_ERR_NONE;
}

t_kernel_err atomarray_appendatom(t_atomarray *x, t_atom *a)
{
    return atomarray_appendatoms(x, 1, a);
}

t_kernel_err atomarray_insertatom(t_atomarray *x, t_atom *a)
{
    if (!x || !a)
        return KERNEL_ERR_GENERIC;
    if (x->ac == 0)
        return atomarray_setatoms(x, 1, a);
    const t_atom inserted = *a; // a may point into the block that moves
    if (!grow(x, 1))
        return KERNEL_ERR_GENERIC;
    std::copy_backward(x->av, x->av + x->ac - 1, x->av + x->ac);
    x->av[0] = inserted;
    return KERNEL_ERR_NONE;
}

t_kernel_err atomarray_chuckindex(t_atomarray *x, long index)
{
    if (!x || index < 0 || index >= x->ac)
        return KERNEL_ERR_GENERIC;
    std::copy(x->av + index + 1, x->av + x->ac, x->av + index);
    x->ac--;
    if (x->ac == 0) {
        atomarray_clear(x);
        return KERNEL_ERR_NONE;
    }
    // A shrink that fails keeps the larger block, which still holds the atoms.
    if (t_atom *block = resized_block(x, x->ac))
        x->av = block;
    return KERNEL_ERR_NONE;
}

void atomarray_clear(t_atomarray *x)
{
    if (!x)
        return;
    if (x->av)
        sysmem_freeptr(x->av);
    x->av = nullptr;
    x->ac = 0;
}

void atomarray_funall(t_atomarray *x, method fn, void *arg)
{
    if (!x || !fn)
        return;
    for (t_atom_long i = 0; i < x->ac; i++)
        vyl::native::call_as<void *>(fn, static_cast<void *>(x->av + i), arg);
}

/* Whatever the size of amount, atoms move by one place. */
long atomarray_shift(t_atomarray *x, long index, long amount)
{
    if (!x || index < 0 || index >= x->ac || amount == 0)
        return 0;
    t_atom *from = x->av + index;
    t_atom *end = x->av + x->ac;
    if (amount < 0)
        std::copy(from + 1, end, from);
    else
        std::copy_backward(from, end - 1, end);
    return 0;
}
