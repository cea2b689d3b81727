/*
 * The hash table's slot arrays and their growth: the block in front of an
 * array, the pins that keep a replaced array allocated while some thread
 * may still read it, the walk count that keeps an array from growing under
 * a walk, and the growth itself, which links every entry into the buckets
 * of a fourfold array and then empties the old buckets (see
 * vyl/internal/hashtab_buckets.h for the rules).  No entry is made, freed or announced.
 */
#include <thread>

#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"

#include "vyl/internal/hashtab_buckets.h"
#include "vyl/internal/linklist.h"

namespace vyl::hashtab_detail {

namespace {

// A table grows when it holds more than this many entries per slot.
constexpr t_atom_long kMostPerSlot = 2;
constexpr t_atom_long kGrowth = 4;

// Threads inside tables, counted per stripe of table addresses: a replaced
// array is freed at once when its stripe shows nobody inside.
struct alignas(64) Stripe {
    std::atomic<long> inside{0};
};
constexpr size_t kStripes = 64;
Stripe g_stripes[kStripes];

std::atomic<long> &stripe_of(const t_hashtab *x)
{
    return g_stripes[(reinterpret_cast<uintptr_t>(x) >> 6) % kStripes].inside;
}

// Empties a bucket's element chain, leaving the entries to whoever holds
// them elsewhere.
void drop_elements(t_linklist *bucket)
{
    linklist_detail::free_chain(bucket->l_head);
    bucket->l_head = bucket->l_tail = nullptr;
    linklist_detail::set_count(bucket, 0);
    linklist_detail::set_cursor(bucket, nullptr);
}

// Frees the buckets of a new array that is not used after all.
void abandon(SlotBlock *block)
{
    t_linklist **slots = block->slots();
    for (t_atom_long slot = 0; slot < block->count; ++slot)
        if (slots[slot])
            drop_elements(slots[slot]);
    block_free(block);
}

// Links every entry of the old array into the new one, each old bucket
// under its write lock; false when memory ran out.
bool copy_entries(t_hashtab *x, SlotBlock *from, SlotBlock *to)
{
    t_linklist **old_slots = from->slots();
    t_linklist **new_slots = to->slots();
    for (t_atom_long slot = 0; slot < from->count; ++slot) {
        t_linklist *bucket = bucket_at(old_slots, slot);
        if (!bucket)
            continue;
        Guard guard(bucket, Mode::write);
        for (t_llelem *e = bucket->l_head; e; e = e->l_next) {
            auto *entry = static_cast<t_hashtab_entry *>(e->l_thing);
            if (!entry)
                continue;
            t_linklist *&into = new_slots[slot_in(to->count, entry->key)];
            if (!into && !(into = linklist_new_readonly(x->readonly)))
                return false;
            t_llelem *copy = linklist_detail::element_new(entry);
            if (!copy)
                return false;
            copy->l_flags = e->l_flags;
            linklist_detail::append_nolock(into, copy);
        }
    }
    to->entries.store(from->entries.load(std::memory_order_relaxed), std::memory_order_relaxed);
    return true;
}

// Waits out every lookup still inside an old bucket and empties it; lookups
// that lock it later find the array replaced and start again.
void drain(SlotBlock *old)
{
    t_linklist **slots = old->slots();
    for (t_atom_long slot = 0; slot < old->count; ++slot)
        if (t_linklist *bucket = bucket_at(slots, slot)) {
            Guard guard(bucket, Mode::write);
            drop_elements(bucket);
        }
}

void free_chain_of_blocks(SlotBlock *block)
{
    while (block) {
        SlotBlock *older = block->retired;
        block_free(block);
        block = older;
    }
}

void grow(t_hashtab *x, SlotBlock *old)
{
    int32_t idle = 0;
    if (!old->frozen.compare_exchange_strong(idle, 1, std::memory_order_seq_cst))
        return; // another thread grows it
    if (old->walks.load(std::memory_order_seq_cst) > 0) {
        old->frozen.store(0, std::memory_order_seq_cst);
        return;
    }
    SlotBlock *grown = block_new(old->count * kGrowth + 1);
    if (!grown || !copy_entries(x, old, grown)) {
        if (grown)
            abandon(grown);
        old->frozen.store(0, std::memory_order_seq_cst);
        return;
    }
    __atomic_store_n(&x->slots, grown->slots(), __ATOMIC_SEQ_CST);
    __atomic_store_n(&x->slotcount, grown->count, __ATOMIC_RELAXED);
    drain(old);
    // The old array stays frozen: stores that still hold it start again.
    grown->retired = old;
    if (stripe_of(x).load(std::memory_order_seq_cst) == 0) {
        grown->retired = nullptr;
        free_chain_of_blocks(old);
    }
}

} // namespace

SlotBlock *block_new(t_atom_long count)
{
    if (count <= 0 || static_cast<uint64_t>(count) > (SIZE_MAX - sizeof(SlotBlock)) / sizeof(t_linklist *))
        return nullptr;
    void *memory = sysmem_newptrclear(static_cast<t_ptr_size>(sizeof(SlotBlock) + count * sizeof(t_linklist *)));
    if (!memory)
        return nullptr;
    auto *block = new (memory) SlotBlock;
    block->count = count;
    return block;
}

void block_free(SlotBlock *block)
{
    if (!block)
        return;
    t_linklist **slots = block->slots();
    for (t_atom_long slot = 0; slot < block->count; ++slot)
        if (slots[slot])
            freeobject(slots[slot]);
    block->~SlotBlock();
    sysmem_freeptr(block);
}

void free_retired(t_hashtab *x)
{
    SlotBlock *current = block_of(slots_of(x));
    if (!current)
        return;
    free_chain_of_blocks(current->retired);
    current->retired = nullptr;
}

// A read-only table takes no bucket locks, so no other thread may store into
// it while one reads it: it never grows under a reader, and its readers
// skip the count (two atomic operations on a shared line per look-up).
Pin::Pin(const t_hashtab *x)
    : stripe_(__atomic_load_n(&x->readonly, __ATOMIC_RELAXED) ? nullptr : &stripe_of(x))
{
    if (stripe_)
        stripe_->fetch_add(1, std::memory_order_seq_cst);
}

Pin::~Pin()
{
    if (stripe_)
        stripe_->fetch_sub(1, std::memory_order_release);
}

Walk::Walk(const t_hashtab *x) : pin_(x)
{
    for (;;) {
        t_linklist **slots = slots_of(x);
        SlotBlock *block = block_of(slots);
        if (!block)
            return;
        block->walks.fetch_add(1, std::memory_order_seq_cst);
        if (!block->frozen.load(std::memory_order_seq_cst)) {
            block_ = block;
            return;
        }
        block->walks.fetch_sub(1, std::memory_order_seq_cst);
        wait_for_growth(x, slots);
    }
}

Walk::~Walk()
{
    if (block_)
        block_->walks.fetch_sub(1, std::memory_order_release);
}

void wait_for_growth(const t_hashtab *x, t_linklist **slots)
{
    SlotBlock *block = block_of(slots);
    while (slots_of(x) == slots && block->frozen.load(std::memory_order_acquire))
        std::this_thread::yield();
}

t_linklist *bucket_or_make(t_hashtab *x, t_linklist **slots, t_atom_long slot)
{
    t_linklist **at = &slots[slot];
    if (t_linklist *bucket = __atomic_load_n(at, __ATOMIC_ACQUIRE))
        return bucket;
    t_linklist *made = linklist_new_readonly(x->readonly);
    if (!made)
        return nullptr;
    t_linklist *expected = nullptr;
    if (__atomic_compare_exchange_n(at, &expected, made, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
        return made;
    linklist_chuck(made);
    return expected;
}

void grow_if_crowded(t_hashtab *x)
{
    SlotBlock *block = block_of(slots_of(x));
    if (block && block->entries.load(std::memory_order_relaxed) > kMostPerSlot * block->count &&
        static_cast<size_t>(block->count) < (SIZE_MAX / sizeof(t_linklist *)) / (kGrowth * 2))
        grow(x, block);
}

} // namespace vyl::hashtab_detail
