/*
 * The class "atomarray": making and freeing arrays, their flags, and
 * reading and replacing their atoms as a whole or one at a time.  Changes
 * of length (append, insert, remove, shift) live in atomarray_edit.cpp,
 * copies in atomarray_clone.cpp, the JSON form in atomarray_blob.cpp.
 * Arrays take no lock: their owner guards them.
 */
#include <algorithm>
#include <iterator>

#include "vyl/internal/linklist_elements.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/types.h"

using vyl::linklist_detail::container_class_new;
using vyl::linklist_detail::Selector;

namespace {

// Stays null until atomarray_init has made the class; atomarray_new allocates from it.
t_class *s_atomarray_class = nullptr;

// Some names share a function. "getvalueof" goes to atomarray_copyatoms, so its caller receives a
// separate block, while "getatoms" lends the array's own.
const Selector k_methods[] = {
    {"setatoms", as_method(atomarray_setatoms)},
    {"setvalueof", as_method(atomarray_setatoms)},
    {"getatoms", as_method(atomarray_getatoms)},
    {"setatoms64", as_method(atomarray_setatoms64)},
    {"getatoms64", as_method(atomarray_getatoms64)},
    {"copyatoms", as_method(atomarray_copyatoms)},
    {"getvalueof", as_method(atomarray_copyatoms)},
    {"getindex", as_method(atomarray_getindex)},
    {"setindex", as_method(atomarray_setindex)},
    {"duplicate", as_method(atomarray_duplicate)},
    {"getsize", as_method(atomarray_getsize)},
    {"object_clone", as_method(atomarray_clone)},
    {"append", as_method(atomarray_appendatom)},
    {"appendatoms", as_method(atomarray_appendatoms)},
    {"chuckindex", as_method(atomarray_chuckindex)},
    {"clear", as_method(atomarray_clear)},
    {"funall", as_method(atomarray_funall)},
    {"serializeblob", as_method(atomarray_serializeblob)},
    {"deserializeblob", as_method(atomarray_deserializeblob)},
};

t_atom *new_block(t_atom_long count)
{
    // Counts below 1 go first, because a negative one would turn huge in the unsigned cast. The
    // division keeps the byte size from wrapping round to a small block.
    if (count < 1 || static_cast<t_ptr_size>(count) > SIZE_MAX / sizeof(t_atom))
        return nullptr;
    return reinterpret_cast<t_atom *>(sysmem_newptr(static_cast<t_ptr_size>(count) * sizeof(t_atom)));
}

void release_block(t_atomarray *x)
{
    if (x->av)
        sysmem_freeptr(x->av);
    // Clearing both fields leaves a valid empty array, which atomarray_setatoms64 relies on when
    // it returns early.
    x->av = nullptr;
    x->ac = 0;
}

// Skips null objects, which atomarray_clone leaves for what it could not clone. The atoms keep
// their stale pointers, so the block has to be released right after.
void free_children(t_atomarray *x)
{
    for (t_atom_long i = 0; i < x->ac; i++)
        if (x->av[i].a_type == ATOMTYPE_OBJ && x->av[i].a_w.w_obj)
            object_free(x->av[i].a_w.w_obj);
}

bool valid_index(const t_atomarray *x, long index)
{
    return index >= 0 && index < x->ac;
}

} // namespace

void atomarray_init(void)
{
    if (s_atomarray_class)
        return;
    s_atomarray_class = container_class_new("atomarray", as_method(atomarray_new), as_method(atomarray_free),
                                            sizeof(t_atomarray), k_methods, std::size(k_methods));
    // After a failure the pointer is still null, so the next call tries again.
    if (s_atomarray_class)
        class_register(_sym_(nobox), s_atomarray_class);
}

t_class *atomarray_getclass(void)
{
    return s_atomarray_class;
}

// Copies the atoms but not the objects they refer to. Flags start at 0, so those objects are left
// alone on freeing until atomarray_flags says otherwise.
t_atomarray *atomarray_new(long ac, t_atom *av)
{
    atomarray_init();
    auto *x = static_cast<t_atomarray *>(object_alloc(s_atomarray_class));
    if (!x)
        return nullptr;
    // The class leaves instances uncleared: every field is set here.
    x->ac = 0;
    x->av = nullptr;
    x->flags = 0;
    if (ac > 0 && av)
        atomarray_setatoms(x, ac, av);
    return x;
}

// Takes over the block without copying; it must come from sysmem, since release_block frees it
// there. On a null return the block is still the caller's.
t_atomarray *atomarray_adopt(t_atom_long ac, t_atom *block)
{
    t_atomarray *x = block && ac > 0 ? atomarray_new(0, nullptr) : nullptr;
    if (!x)
        return nullptr;
    x->ac = ac;
    x->av = block;
    return x;
}

void atomarray_free(t_atomarray *x)
{
    if (!x)
        return;
    // Children go first, since they are found through the block.
    if (x->flags & ATOMARRAY_FLAG_FREECHILDREN)
        free_children(x);
    release_block(x);
}

void atomarray_flags(t_atomarray *x, long flags)
{
    // Replaces the whole set of flags instead of adding to it.
    if (x)
        x->flags = flags;
}

long atomarray_getflags(t_atomarray *x)
{
    return x ? static_cast<long>(x->flags) : 0;
}

t_kernel_err atomarray_setatoms64(t_atomarray *x, t_atom_long ac, t_atom *av)
{
    if (!x || (ac > 0 && !av))
        return KERNEL_ERR_GENERIC;
    // An equal count reuses the block, so pointers lent by atomarray_getatoms stay good.
    if (ac > 0 && ac == x->ac) {
        std::copy(av, av + ac, x->av);
        return KERNEL_ERR_NONE;
    }
    // The old block goes before the new atoms are read, so av must not point into it. Objects in
    // the old atoms are not freed, whatever the flags.
    release_block(x);
    if (ac < 1)
        return KERNEL_ERR_NONE;
    t_atom *block = new_block(ac);
    // The array is now empty; its former atoms are not restored.
    if (!block)
        return KERNEL_ERR_GENERIC;
    std::copy(av, av + ac, block);
    x->av = block;
    x->ac = ac;
    return KERNEL_ERR_NONE;
}

t_kernel_err atomarray_setatoms(t_atomarray *x, long ac, t_atom *av)
{
    return atomarray_setatoms64(x, ac, av);
}

// Lends the array's own block: the caller must not free it, and a change of length may move it.
t_kernel_err atomarray_getatoms64(t_atomarray *x, t_atom_long *ac, t_atom **av)
{
    if (!x || !ac || !av)
        return KERNEL_ERR_GENERIC;
    *ac = x->ac;
    *av = x->av;
    return KERNEL_ERR_NONE;
}

t_kernel_err atomarray_getatoms(t_atomarray *x, long *ac, t_atom **av)
{
    if (!x || !ac || !av)
        return KERNEL_ERR_GENERIC;
    *ac = static_cast<long>(x->ac);
    *av = x->av;
    return KERNEL_ERR_NONE;
}

/* An empty array copies as no atoms, where copyatoms would refuse to
   allocate nothing. */
t_kernel_err atomarray_copyatoms(t_atomarray *x, long *ac, t_atom **av)
{
    if (!x || !ac || !av)
        return KERNEL_ERR_GENERIC;
    // Leaves *av unwritten, so callers set it to null beforehand if they test it afterwards.
    if (x->ac == 0) {
        *ac = 0;
        return KERNEL_ERR_NONE;
    }
    return copyatoms(static_cast<long>(x->ac), x->av, ac, av);
}

t_atom_long atomarray_getsize(t_atomarray *x)
{
    return x ? x->ac : 0;
}

t_kernel_err atomarray_getindex(t_atomarray *x, long index, t_atom *av)
{
    // With three atoms, indexes 0 to 2 pass and 3 is refused.
    if (!x || !av || !valid_index(x, index))
        return KERNEL_ERR_GENERIC;
    *av = x->av[index];
    return KERNEL_ERR_NONE;
}

t_kernel_err atomarray_setindex(t_atomarray *x, long index, t_atom *av)
{
    if (!x || !av || !valid_index(x, index))
        return KERNEL_ERR_GENERIC;
    // An object atom overwritten here is not freed, even under ATOMARRAY_FLAG_FREECHILDREN.
    x->av[index] = *av;
    return KERNEL_ERR_NONE;
}
