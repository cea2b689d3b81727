/*
 * The symbol FIFO class "fifo": a linked list of borrowed items, newest at
 * index 0, cut back to its capacity on every add.  The list holds its items
 * as plain data, so neither eviction nor clearing ever frees or messages
 * them; the evicted item goes back to the caller, who owns it.
 */
#include "vyl/internal/symfifo.h"

#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/types.h"

namespace {

t_class *make_fifo_class()
{
    t_class *c = class_new("fifo", as_method(fifo_new), as_method(fifo_free), sizeof(t_fifo), nullptr,
                           ATOMTYPE_LONG, 0);
    if (c)
        class_register(_sym_(nobox), c);
    return c;
}

t_class *fifo_class()
{
    // The static is initialised once, on the first call, so the class is registered when the first
    // fifo is made and needs no separate init call.
    static t_class *c = make_fifo_class();
    return c;
}

// Both fifo_new and fifo_clear get their list here, so a list made after a clear carries the same
// data flag as the first one.
t_linklist *borrowing_list()
{
    t_linklist *list = linklist_new();
    if (list)
        linklist_flags(list, OBJ_FLAG_DATA);
    return list;
}

// Removes at most one item, which is enough because each add calls it after inserting one. With
// capacity 3 and size 4 the item at index 3, the oldest, is taken out and returned; at or below
// capacity the answer is null.
void *take_oldest_beyond_capacity(t_fifo *x)
{
    t_atom_long size = linklist_getsize(x->f_list);
    if (size <= x->f_capacity)
        return nullptr;
    void *oldest = linklist_getindex(x->f_list, size - 1);
    linklist_chuckindex(x->f_list, size - 1);
    return oldest;
}

} // namespace

t_fifo *fifo_new(long capacity)
{
    t_class *c = fifo_class();
    auto *x = c ? static_cast<t_fifo *>(object_alloc(c)) : nullptr;
    if (!x)
        return nullptr;
    // A negative capacity counts as 0, and a fifo of capacity 0 keeps nothing: each added item
    // comes straight back as the evicted one.
    x->f_capacity = capacity < 0 ? 0 : capacity;
    x->f_borrowed = 1;
    x->f_list = borrowing_list();
    if (!x->f_list) {
        object_free(x);
        return nullptr;
    }
    return x;
}

void fifo_free(t_fifo *x)
{
    // The list is null when fifo_new gives up halfway and frees the object.
    if (x->f_list)
        object_free(x->f_list);
    x->f_list = nullptr;
}

long fifo_getitemcount(t_fifo *x)
{
    return x ? static_cast<long>(linklist_getsize(x->f_list)) : 0;
}

// Returns the item pushed out by this add, or null when there was still room.
void *fifo_add(t_fifo *x, void *item)
{
    if (!x)
        return nullptr;
    linklist_insertindex(x->f_list, item, 0);
    return take_oldest_beyond_capacity(x);
}

// Keeps one entry per pointer: an item already present moves to the front instead of being added
// again. With C, B, A from newest to oldest, adding A gives A, C, B.
void *fifo_add_unique(t_fifo *x, void *item)
{
    if (!x)
        return nullptr;
    t_atom_long index = linklist_objptr2index(x->f_list, item);
    if (index == 0)
        return nullptr;
    if (index > 0) {
        // The entry is taken out before it goes in again, so the size stays the same and nothing
        // can be evicted.
        linklist_chuckindex(x->f_list, index);
        linklist_insertindex(x->f_list, item, 0);
        return nullptr;
    }
    return fifo_add(x, item);
}

void fifo_deleteindex(t_fifo *x, long index)
{
    if (x)
        linklist_chuckindex(x->f_list, index);
}

void fifo_clear(t_fifo *x)
{
    if (!x)
        return;
    // The chuck gives up the list itself along with its entries, so a new list has to take its
    // place for later adds.
    linklist_chuck(x->f_list);
    x->f_list = borrowing_list();
}

long fifo_contains(t_fifo *x, void *item)
{
    return x && linklist_objptr2index(x->f_list, item) >= 0 ? 1 : 0;
}

// On success the caller owns the array and releases it with sysmem_freeptr; the items in it stay
// borrowed. An empty fifo is a success with a count of 0 and a null array.
t_kernel_err fifo_getall_newestfirst(t_fifo *x, long *count, void ***items)
{
    if (!x || !count || !items)
        return KERNEL_ERR_INVALID_PTR;
    t_atom_long size = linklist_getsize(x->f_list);
    *count = 0;
    *items = nullptr;
    if (!size)
        return 0;
    auto **block = reinterpret_cast<void **>(sysmem_newptr(sizeof(void *) * size));
    if (!block)
        return KERNEL_ERR_OUT_OF_MEM;
    *count = static_cast<long>(linklist_makearray(x->f_list, block, size));
    *items = block;
    return 0;
}

t_kernel_err fifo_symbols_toatoms_newestfirst(t_fifo *x, long *count, t_atom **atoms)
{
    if (!x || !count || !atoms)
        return KERNEL_ERR_INVALID_PTR;
    long n = 0;
    void **items = nullptr;
    if (t_kernel_err err = fifo_getall_newestfirst(x, &n, &items))
        return err;
    if (!n)
        return 0;
    auto *block = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * n));
    if (block)
        for (long i = 0; i < n; ++i)
            atom_setsym(block + i, static_cast<t_symbol *>(items[i]));
    // The array of pointers is freed before the block is checked, so that both outcomes release
    // it.
    sysmem_freeptr(items);
    if (!block)
        return KERNEL_ERR_OUT_OF_MEM;
    *count = n;
    *atoms = block;
    return 0;
}

// Adds to what the fifo already holds. By default the atoms are added from last to first, so the
// first ends up newest, the order fifo_symbols_toatoms_newestfirst writes. With capacity 2 and
// atoms a, b, c an empty fifo ends as a, b; with the first-to-last flag it ends as c, b.
void fifo_symbols_fromatoms(t_fifo *x, long count, t_atom *atoms, long flags)
{
    if (!x || !atoms || count <= 0)
        return;
    bool forward = flags & FIFO_FROMATOMS_FIRSTTOLAST;
    for (long k = 0; k < count; ++k) {
        const t_atom &a = atoms[forward ? k : count - 1 - k];
        // Anything but a symbol has no place in a list of names.
        if (a.a_type != ATOMTYPE_SYM)
            continue;
        if (flags & FIFO_FROMATOMS_UNIQUE)
            fifo_add_unique(x, a.a_w.w_sym);
        else
            fifo_add(x, a.a_w.w_sym);
    }
}
