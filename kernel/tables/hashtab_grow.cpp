/*
 * The hash table's slot arrays and their growth: the block in front of an
 * array, the pins that keep a replaced array allocated while some thread
 * may still read it, the walk count that keeps an array from growing under
 * a walk, and the growth itself, which moves the entries and their buckets
 * into a fourfold array while nobody else is inside the table, and otherwise links every entry into new buckets and then empties the old
 * ones (see vyl/internal/hashtab_buckets.h for the rules).  No entry is
 * made, freed or announced.
 */
#include <thread>
#include <vector>

#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"

#include "vyl/internal/hashtab_buckets.h"
#include "vyl/internal/linklist.h"

namespace vyl::hashtab_detail {

namespace {

// A table grows when it holds more than this many entries per slot.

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

// Whether no thread but the one holding own is inside the table.
bool alone_in(const t_hashtab *x, const Pin &own)
{
    return stripe_of(x).load(std::memory_order_seq_cst) == own.held();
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

bool movable(const t_linklist *bucket)
{
    if (bucket->l_pending || linklist_detail::walks_of(bucket) || linklist_detail::visiting_of(bucket))
        return false;
    for (const t_llelem *e = bucket->l_head; e; e = e->l_next)
        if (!e->l_thing || e->l_marked)
            return false;
    return true;
}

// Whether a move may change the old buckets in place: nobody else is inside
// the table, and none that enters now reads its array (lookups wait while
// it is moving), and no bucket is in a state a move cannot carry over (a
// walk inside it, elements waiting for its sweep).  Clears the moving mark
// when not.
bool begin_move(t_hashtab *x, SlotBlock *old, const Pin &own)
{
    old->moving.store(1, std::memory_order_seq_cst);
    bool quiet = __atomic_load_n(&x->readonly, __ATOMIC_RELAXED) || alone_in(x, own);
    t_linklist **slots = old->slots();
    for (t_atom_long slot = 0; quiet && slot < old->count; ++slot)
        if (const t_linklist *bucket = bucket_at(slots, slot))
            quiet = movable(bucket);
    if (!quiet)
        old->moving.store(0, std::memory_order_seq_cst);
    return quiet;
}

t_linklist s_wanted; // marks a new slot that is still to get a bucket

t_linklist *&new_slot_of(SlotBlock *to, const t_llelem *e)
{
    return to->slots()[slot_in(to->count, static_cast<t_hashtab_entry *>(e->l_thing)->key)];
}

// Marks the new slots the entries go to and answers how many; the old
// array's slots that hold a bucket go into spare.
size_t mark_wanted(SlotBlock *from, SlotBlock *to, std::vector<t_atom_long> &spare)
{
    size_t wanted = 0;
    t_linklist **old_slots = from->slots();
    for (t_atom_long slot = 0; slot < from->count; ++slot) {
        t_linklist *bucket = bucket_at(old_slots, slot);
        if (!bucket)
            continue;
        spare.push_back(slot);
        for (const t_llelem *e = bucket->l_head; e; e = e->l_next) {
            t_linklist *&into = new_slot_of(to, e);
            if (!into) {
                into = &s_wanted;
                ++wanted;
            }
        }
    }
    return wanted;
}

// Takes the elements out of the spare slots' buckets, in slot order, into
// chains; those slots now lend their bucket to the new array.
void take_chains(SlotBlock *from, const std::vector<t_atom_long> &spare, std::vector<t_llelem *> &chains)
{
    from->moved_on = std::make_unique<std::vector<bool>>(static_cast<size_t>(from->count), false);
    for (t_atom_long slot : spare) {
        t_linklist *bucket = bucket_at(from->slots(), slot);
        (*from->moved_on)[static_cast<size_t>(slot)] = true;
        chains.push_back(bucket->l_head);
        bucket->l_head = bucket->l_tail = nullptr;
        linklist_detail::set_count(bucket, 0);
        linklist_detail::set_cursor(bucket, nullptr);
    }
}

// Buckets for the wanted slots that the old buckets do not cover; false,
// with none kept, when memory ran out.
bool make_buckets(t_hashtab *x, size_t count, std::vector<t_linklist *> &pool)
{
    while (count-- > 0) {
        t_linklist *bucket = linklist_new_readonly(x->readonly);
        if (!bucket) {
            for (t_linklist *unused : pool)
                linklist_chuck(unused);
            pool.clear();
            return false;
        }
        pool.push_back(bucket);
    }
    return true;
}

void clear_slots(SlotBlock *block)
{
    t_linklist **slots = block->slots();
    for (t_atom_long slot = 0; slot < block->count; ++slot)
        slots[slot] = nullptr;
}

// Moves the elements and buckets of the old array into the new one while
// nobody else reads it (begin_move); false, with nothing changed and the
// old array not moving, when another thread is inside or memory ran out.
// The extra buckets are made while lookups go on, since making one may
// look into this very table; the stores still wait, so the old buckets
// keep their entries meanwhile.
bool move_entries(t_hashtab *x, SlotBlock *from, SlotBlock *to, const Pin &own)
{
    if (!begin_move(x, from, own))
        return false;
    std::vector<t_atom_long> spare;
    const size_t wanted = mark_wanted(from, to, spare);
    from->moving.store(0, std::memory_order_seq_cst);
    std::vector<t_linklist *> pool;
    std::vector<t_llelem *> chains;
    chains.reserve(spare.size());
    const size_t extra = wanted > spare.size() ? wanted - spare.size() : 0;
    pool.reserve(extra + spare.size());
    if (!make_buckets(x, extra, pool) || !begin_move(x, from, own)) {
        for (t_linklist *unused : pool)
            linklist_chuck(unused);
        clear_slots(to);
        return false;
    }
    // The old buckets are handed out first.
    for (t_atom_long slot : spare)
        pool.push_back(bucket_at(from->slots(), slot));
    take_chains(from, spare, chains);
    for (t_llelem *e : chains)
        for (t_llelem *next = nullptr; e; e = next) {
            next = e->l_next;
            t_linklist *&into = new_slot_of(to, e);
            if (into == &s_wanted) {
                into = pool.back();
                pool.pop_back();
            }
            linklist_detail::append_nolock(into, e);
        }
    // Old buckets left over stay in the new array, empty.
    t_linklist **new_slots = to->slots();
    for (t_atom_long slot = 0; !pool.empty(); ++slot)
        if (!new_slots[slot]) {
            new_slots[slot] = pool.back();
            pool.pop_back();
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

void grow(t_hashtab *x, SlotBlock *old, const Pin &own)
{
    int32_t idle = 0;
    if (!old->frozen.compare_exchange_strong(idle, 1, std::memory_order_seq_cst))
        return; // another thread grows it
    if (old->walks.load(std::memory_order_seq_cst) > 0) {
        old->frozen.store(0, std::memory_order_seq_cst);
        return;
    }
    SlotBlock *grown = block_new(old->count * kGrowth + 1);
    if (!grown) {
        old->frozen.store(0, std::memory_order_seq_cst);
        return;
    }
    const bool moved = move_entries(x, old, grown, own);
    if (!moved) {
        if (!copy_entries(x, old, grown)) {
            abandon(grown);
            old->frozen.store(0, std::memory_order_seq_cst);
            return;
        }
    }
    __atomic_store_n(&x->slots, grown->slots(), __ATOMIC_SEQ_CST);
    __atomic_store_n(&x->slotcount, grown->count, __ATOMIC_RELAXED);
    if (!moved)
        drain(old);
    // The old array stays frozen: stores that still hold it start again.
    grown->retired = old;
    if (alone_in(x, own)) {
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
        if (slots[slot] && !block->bucket_moved_on(slot))
            freeobject(slots[slot]);
    block->~SlotBlock();
    sysmem_freeptr(block);
}

void free_retired(t_hashtab *x)
{
    SlotBlock *current = own_block(x);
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

void wait_for_move(const t_hashtab *x, t_linklist **slots)
{
    SlotBlock *block = block_of(slots);
    while (slots_of(x) == slots && block->moving.load(std::memory_order_seq_cst))
        std::this_thread::yield();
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

// The grower is pinned like any reader: another thread growing the same
// array at the same moment must not free it under this one's test.
void grow_if_crowded(t_hashtab *x)
{
    Pin own(x);
    SlotBlock *block = block_of(slots_of(x));
    if (block && block->entries.load(std::memory_order_relaxed) > kMostPerSlot * block->count &&
        static_cast<size_t>(block->count) < (SIZE_MAX / sizeof(t_linklist *)) / (kGrowth * 2)) {
        grow(x, block, own);
        // Growth changes the order walks follow.
        if (is_watched(x))
            note_watched_change();
    }
}

} // namespace vyl::hashtab_detail
