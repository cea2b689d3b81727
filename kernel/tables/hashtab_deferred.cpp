/*
 * Tables that wait for their entries: the hook that reads an item's key,
 * and the fill that builds a deferred table's buckets from its source list
 * the first time something needs them.  Two threads may fill at once (the
 * table may be read-only, without locks): each builds its own buckets, one
 * compare-exchange publishes the first, and the other lets its go.
 */
#include <atomic>
#include <cstdint>

#include "vyl/internal/hashtab.h"
#include "vyl/internal/object.h"

#include "vyl/internal/hashtab_buckets.h"
#include "vyl/internal/linklist.h"

namespace vyl::hashtab_detail {

namespace {

std::atomic<KeyOfItem> g_key_of{nullptr};

// Frees buckets that were never published: their entries' values are the
// source's items, which must outlive them.
void discard(SlotBlock *block)
{
    t_linklist **slots = block->slots();
    for (t_atom_long slot = 0; slot < block->count; ++slot)
        if (slots[slot])
            for (t_llelem *e = slots[slot]->l_head; e; e = e->l_next)
                if (e->l_thing)
                    static_cast<t_hashtab_entry *>(e->l_thing)->value = nullptr;
    block_free(block);
}

// One entry per item of the source, in the source's order, each in its
// slot's bucket; false when memory ran out.
bool add_items(t_hashtab *x, t_linklist *source, KeyOfItem key_of, SlotBlock *block)
{
    t_linklist **slots = block->slots();
    t_atom_long added = 0;
    for (t_llelem *e = source->l_head; e; e = e->l_next) {
        if (!e->l_thing)
            continue;
        t_symbol *key = key_of(e->l_thing);
        t_linklist *&bucket = slots[slot_in(block->count, key)];
        if (!bucket && !(bucket = linklist_new_readonly(x->readonly)))
            return false;
        t_llelem *element = entry_element_new(x, key, static_cast<t_object *>(e->l_thing), OBJ_FLAG_OBJ);
        if (!element)
            return false;
        linklist_detail::append_nolock(bucket, element);
        ++added;
    }
    block->entries.store(added, std::memory_order_relaxed);
    return true;
}

// The slot count the table would have reached by storing the items one
// by one: its owner may have listed many more than its slots meanwhile.
t_atom_long grown_count(t_atom_long count, t_atom_long items)
{
    while (items > kMostPerSlot * count && count < (PTRDIFF_MAX / static_cast<t_atom_long>(sizeof(void *))) / kGrowth)
        count = count * kGrowth + 1;
    return count;
}

// The slots of a deferred table's first fill, or of whichever fill a
// racing thread published first.
t_linklist **fill(t_hashtab *x, t_linklist *source)
{
    KeyOfItem key_of = g_key_of.load(std::memory_order_acquire);
    // Another thread's fill may publish its count meanwhile.
    const t_atom_long slots = __atomic_load_n(&x->slotcount, __ATOMIC_RELAXED);
    SlotBlock *block = key_of ? block_new(grown_count(slots, linklist_detail::count_of(source))) : nullptr;
    if (!block)
        return nullptr;
    // Once published, the block is the table's: a store on another thread
    // may grow the table at once and free it, so its count is read before.
    const t_atom_long count = block->count;
    t_linklist **expected = nullptr;
    bool published = false;
    {
        Guard guard(source, Mode::read);
        published = add_items(x, source, key_of, block) &&
                    __atomic_compare_exchange_n(&x->slots, &expected, block->slots(), false, __ATOMIC_ACQ_REL,
                                                __ATOMIC_ACQUIRE);
    }
    if (!published) {
        discard(block);
        return slots_of(x);
    }
    // Unless such a growth has set its own larger count already.
    t_atom_long unfilled = slots;
    __atomic_compare_exchange_n(&x->slotcount, &unfilled, count, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED);
    return slots_of(x);
}

} // namespace

void set_deferred_key(KeyOfItem key_of)
{
    g_key_of.store(key_of, std::memory_order_release);
}

t_linklist **fill_deferred(t_hashtab *x)
{
    t_linklist *source = source_of(x);
    return source ? fill(x, source) : nullptr;
}

} // namespace vyl::hashtab_detail
