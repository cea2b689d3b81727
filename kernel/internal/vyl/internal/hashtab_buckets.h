/*
 * What the hash-table files share: the slot array's block, the slot of a
 * key, the buckets, finding an entry with the bucket's lock held, the
 * value-release rules and the notices to attached clients.
 *
 * The table has no lock of its own; each bucket is a list with its lock.
 * A bucket is installed with one atomic exchange, and every lookup, store
 * and removal finds and changes its entry under one hold of the bucket's
 * lock, so concurrent stores of one key cannot both release the old value.
 *
 * Growth: the slot array sits in a block that counts the entries.  When a
 * store takes the count past twice the slots, the table grows fourfold
 * (hashtab_grow.cpp): the array is frozen (stores and removals wait), every
 * entry is linked into new buckets of a complete new array, the new array
 * is published with one atomic store, and the old buckets are emptied
 * under their locks, so that every lookup that found its bucket in the old
 * array has ended.  When no other thread is inside the table (the pin
 * stripe shows none once the array is marked moving, and lookups that
 * enter later wait while it is), growth moves the elements and the
 * buckets themselves into the new array instead: no element or bucket is
 * made or freed for them.  Lookups that take a bucket's lock check that the array
 * they read is still the table's and otherwise start again.  Whole-table
 * walks count themselves on the array, and an array being walked does not
 * grow.  The old array and its empty buckets are freed once no thread is
 * inside any table of the same pin stripe, or with the table.
 */
#ifndef VYL_KERNEL_HASHTAB_INTERNAL_H
#define VYL_KERNEL_HASHTAB_INTERNAL_H

#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "vyl/hashtab.h"

#include "vyl/internal/linklist_elements.h"

namespace vyl::hashtab_detail {

using linklist_detail::Guard;
using linklist_detail::Mode;

constexpr t_atom_long kKeepFlags = OBJ_FLAG_REF | OBJ_FLAG_DATA;
constexpr t_atom_long kNoMessages = OBJ_FLAG_DATA | OBJ_FLAG_MEMORY;
// Set by hashtab_chuck on a table without clients just before its free:
// its entries let go of their values instead of releasing them, which
// spares a walk over every entry beforehand.
constexpr t_atom_long kChucked = static_cast<t_atom_long>(1) << 62;
// Set on a table made empty whose slot array waits for its first store
// (see table_new_empty); until then every reader sees the shared empty
// array.
constexpr t_atom_long kSlotsOnStore = static_cast<t_atom_long>(1) << 61;
// Set on a table whose changes count in the watched generation (see
// hashtab_watch.cpp).
constexpr t_atom_long kWatched = static_cast<t_atom_long>(1) << 60;
// The table's own bits, which the public flag calls neither show nor change.
constexpr t_atom_long kPrivateFlags = kChucked | kSlotsOnStore | kWatched;

// A table grows once its entries pass kMostPerSlot a slot, to kGrowth
// times its slots (and one more, to stay odd).
constexpr t_atom_long kMostPerSlot = 2;
constexpr t_atom_long kGrowth = 4;

// The block in front of a table's slot array.
struct SlotBlock {
    std::atomic<t_atom_long> entries{0}; // entries stored through this array
    std::atomic<int32_t> walks{0};       // whole-table walks over this array
    std::atomic<int32_t> frozen{0};      // 1 while (or once) it is replaced
    std::atomic<int32_t> moving{0};      // 1 while growth changes its buckets in place
    SlotBlock *retired = nullptr;        // replaced arrays still to be freed
    t_atom_long count = 0;
    // Slots whose bucket a growth moved on into the newer array; null
    // unless one did (one word, not a whole vector, in every table's
    // block).  Their buckets are not this array's to free.
    std::unique_ptr<std::vector<bool>> moved_on;

    bool bucket_moved_on(t_atom_long slot) const { return moved_on && (*moved_on)[static_cast<size_t>(slot)]; }

    t_linklist **slots() { return reinterpret_cast<t_linklist **>(this + 1); }
};
static_assert(sizeof(SlotBlock) % alignof(t_linklist *) == 0, "slots follow the block");

inline SlotBlock *block_of(t_linklist **slots)
{
    return slots ? reinterpret_cast<SlotBlock *>(slots) - 1 : nullptr;
}

// The one array of a single empty slot that every table waiting for its
// first store shows its readers.  Nothing is ever stored into it: the store
// paths take store_slots first.
t_linklist **empty_slots();

inline t_linklist **slots_of(const t_hashtab *x)
{
    t_linklist **slots = __atomic_load_n(&x->slots, __ATOMIC_ACQUIRE);
    return slots || !(x->flags & kSlotsOnStore) ? slots : empty_slots();
}

// A new block of count cleared slots; null when it cannot be allocated.
SlotBlock *block_new(t_atom_long count);
// Frees the block's buckets, with whatever they still hold, and the block.
void block_free(SlotBlock *block);
// Frees the replaced arrays kept behind the table's current one.
void free_retired(t_hashtab *x);

// A table may wait for its entries.  Made deferred, its slots stay null and
// `extra` names a list whose items are the values of its entries, each
// under the key the key hook reads from it (set at start-up by the layer
// whose tables these are).  The first operation that needs the slots
// builds the buckets privately and publishes them with one compare-exchange,
// without notices: no client can have heard of those entries.  Until then
// the list's owner finds its items in the list itself.
using KeyOfItem = t_symbol *(*)(const void *item);
void set_deferred_key(KeyOfItem key_of);
t_hashtab *table_new_deferred(t_atom_long slotcount, t_linklist *source);
inline bool is_deferred(const t_hashtab *x)
{
    return !__atomic_load_n(&x->slots, __ATOMIC_ACQUIRE) && !(x->flags & kSlotsOnStore) &&
           __atomic_load_n(&x->extra, __ATOMIC_ACQUIRE);
}

// A table that takes its slot array on its first store: the extension
// tables of objects, most of which never hold an item of their own, keep
// only their record in `extra` until then.  The block holds `trailing`
// bytes more after the table (uncleared), for a record that lives and dies
// with it.
t_hashtab *table_new_empty(t_atom_long slotcount, t_ptr_size trailing = 0);

// The owner of a waiting table may hang a record of its own on `extra` in
// place of the list, marked by the low bit; the record's first field is the
// list.  The fill holds the list's lock from its walk to the publication
// of the slots, so an item appended under that lock while the table still
// waits is always in the fill.
constexpr uintptr_t kOwnedSource = 1;

inline void *owned_source(const t_hashtab *x)
{
    const auto word = reinterpret_cast<uintptr_t>(__atomic_load_n(&x->extra, __ATOMIC_ACQUIRE));
    return word & kOwnedSource ? reinterpret_cast<void *>(word & ~kOwnedSource) : nullptr;
}

inline t_linklist *source_of(const t_hashtab *x)
{
    if (void *record = owned_source(x))
        return *static_cast<t_linklist *const *>(record);
    return static_cast<t_linklist *>(__atomic_load_n(&x->extra, __ATOMIC_ACQUIRE));
}

// Hangs the owner's record (its first field the source list) on the table,
// or, with null, the bare list again.
inline void set_owned_source(t_hashtab *x, void *record, t_linklist *source)
{
    void *word = record ? reinterpret_cast<void *>(reinterpret_cast<uintptr_t>(record) | kOwnedSource) : source;
    __atomic_store_n(&x->extra, word, __ATOMIC_RELEASE);
}
// The slots of a deferred table after its fill; null when it has no source
// (freed) or memory ran out.
t_linklist **fill_deferred(t_hashtab *x);

// The table's slots, filled first when it was deferred.
inline t_linklist **live_slots(t_hashtab *x)
{
    t_linklist **slots = slots_of(x);
    return slots ? slots : fill_deferred(x);
}

// live_slots for a store: a table still showing the empty array gets its
// own first; null when memory ran out.
t_linklist **store_slots(t_hashtab *x);

// The block of the table's own array: null while it has none, or shows the
// shared empty one (which nothing may write).
inline SlotBlock *own_block(const t_hashtab *x)
{
    t_linklist **slots = slots_of(x);
    return slots == empty_slots() ? nullptr : block_of(slots);
}

// Marks the calling thread as inside the table: what it read of the table
// stays allocated until it leaves.  Readers of read-only tables need no mark.
class Pin {
public:
    explicit Pin(const t_hashtab *x);
    ~Pin();
    Pin(const Pin &) = delete;
    Pin &operator=(const Pin &) = delete;

    // What this pin adds to its stripe's count (a read-only table's adds
    // nothing).
    long held() const { return stripe_ ? 1 : 0; }

private:
    std::atomic<long> *stripe_;
};

inline t_atom_long slot_in(t_atom_long count, const t_symbol *key)
{
    return key ? static_cast<t_atom_long>(reinterpret_cast<uint64_t>(key) % static_cast<uint64_t>(count)) : 0;
}

inline t_linklist *bucket_at(t_linklist **slots, t_atom_long slot)
{
    return __atomic_load_n(&slots[slot], __ATOMIC_ACQUIRE);
}

// Waits while growth changes the array's buckets in place.
void wait_for_move(const t_hashtab *x, t_linklist **slots);

// Runs use(bucket, block) on the key's bucket with its lock held in mode,
// in the table's current array; null bucket when the slot has none.
// Answers what use answers.
template <class Use>
auto with_bucket(const t_hashtab *x, const t_symbol *key, Mode mode, Use &&use)
{
    Pin pin(x);
    for (;;) {
        t_linklist **slots = slots_of(x);
        SlotBlock *block = block_of(slots);
        if (block->moving.load(std::memory_order_seq_cst)) {
            wait_for_move(x, slots);
            continue;
        }
        t_linklist *bucket = bucket_at(slots, slot_in(block->count, key));
        if (!bucket)
            return use(static_cast<t_linklist *>(nullptr), block);
        Guard guard(bucket, mode);
        if (slots_of(x) == slots)
            return use(bucket, block);
    }
}

// Counts a whole-table walk on the current array for its lifetime; the
// array does not grow meanwhile.
class Walk {
public:
    explicit Walk(const t_hashtab *x);
    ~Walk();
    Walk(const Walk &) = delete;
    Walk &operator=(const Walk &) = delete;

    t_linklist **slots() const { return block_ ? block_->slots() : nullptr; }
    t_atom_long count() const { return block_ ? block_->count : 0; }

private:
    Pin pin_;
    SlotBlock *block_ = nullptr;
};

// The bucket in the slot, made when missing; null when it cannot be made.
t_linklist *bucket_or_make(t_hashtab *x, t_linklist **slots, t_atom_long slot);

// Waits while the array is being replaced.
void wait_for_growth(const t_hashtab *x, t_linklist **slots);

// Runs use(bucket, block) on the key's bucket, made when missing, with its
// write lock held, in the table's current array once no growth replaces it;
// null bucket when it cannot be made.  Answers what use answers.
template <class Use>
auto with_store_bucket(t_hashtab *x, const t_symbol *key, Use &&use)
{
    Pin pin(x);
    for (;;) {
        t_linklist **slots = slots_of(x);
        SlotBlock *block = block_of(slots);
        if (block->frozen.load(std::memory_order_seq_cst)) {
            wait_for_growth(x, slots);
            continue;
        }
        t_linklist *bucket = bucket_or_make(x, slots, slot_in(block->count, key));
        if (!bucket)
            return use(static_cast<t_linklist *>(nullptr), block);
        Guard guard(bucket, Mode::write);
        if (slots_of(x) == slots && !block->frozen.load(std::memory_order_seq_cst))
            return use(bucket, block);
    }
}

// Grows the table when its entries passed the bound and nothing walks it.
void grow_if_crowded(t_hashtab *x);

// The key's value when the key is present; otherwise the value make(arg)
// returns is stored under it with the flags (announced as any store is),
// all under one hold of the bucket's lock, so that a caller that would
// look first and then store searches once.  make runs under that lock and
// must not use the table.  Answers 0 with *value and *made set; -1 when no
// bucket, entry or value could be made (nothing is stored then).
t_kernel_err find_or_store(t_hashtab *x, t_symbol *key, t_atom_long flags, t_object *(*make)(void *), void *arg,
                           t_object **value, bool *made);

// find_or_store for a table that only the calling thread can reach and
// that has no clients, such as one its maker is still filling: no pin, no
// lock, no notice and no growth (the caller calls grow_if_crowded once it
// has stored all it had).
t_kernel_err find_or_store_unshared(t_hashtab *x, t_symbol *key, t_atom_long flags, t_object *(*make)(void *),
                                    void *arg, t_object **value, bool *made);

// A new entry and its bucket element, or null when either cannot be made.
t_llelem *entry_element_new(t_hashtab *x, t_symbol *key, t_object *value, t_atom_long flags);

// The first entry with the key; the caller holds the bucket's lock.
t_hashtab_entry *find_entry(const t_linklist *bucket, const t_symbol *key);

// Calls fn(entry) for every entry of the bucket; the caller keeps the
// bucket from changing meanwhile.
template <class Fn>
void each_entry_in(const t_linklist *bucket, Fn &fn)
{
    for (t_llelem *e = bucket->l_head; e; e = e->l_next)
        if (e->l_thing)
            fn(static_cast<t_hashtab_entry *>(e->l_thing));
}

// Calls fn(entry) for every entry in slot order, each bucket under its read
// lock; fn must not use the table.
template <class Fn>
void for_each_entry(t_hashtab *x, Fn &&fn)
{
    if (!x || !live_slots(x))
        return;
    Walk walk(x);
    t_linklist **slots = walk.slots();
    for (t_atom_long slot = 0; slot < walk.count(); ++slot) {
        t_linklist *bucket = bucket_at(slots, slot);
        if (!bucket)
            continue;
        Guard guard(bucket, Mode::read);
        each_entry_in(bucket, fn);
    }
}

// for_each_entry over a table that changes only while the caller holds one
// lock of its own, which it holds now (a registered name's clients, under
// the registration mutex): no store, removal or growth can run meanwhile,
// so no walk is counted and no bucket is locked.  fn must not use the
// table.
template <class Fn>
void for_each_entry_held(t_hashtab *x, Fn &&fn)
{
    t_linklist **slots = x ? live_slots(x) : nullptr;
    if (!slots)
        return;
    const t_atom_long count = block_of(slots)->count;
    for (t_atom_long slot = 0; slot < count; ++slot)
        if (const t_linklist *bucket = bucket_at(slots, slot))
            each_entry_in(bucket, fn);
}

bool carries_object_magic(const void *value);

// Watched tables (hashtab_watch.cpp): from now on every change of the
// table's entries counts in the watched generation.
void watch(t_hashtab *x);
inline bool is_watched(const t_hashtab *x)
{
    return (x->flags & kWatched) != 0;
}
// Counts a change of a watched table once no WatchRead is held; called
// after the change and before any value it took out is released.  Takes
// the lock exclusively: never call it while holding a WatchRead.
void note_watched_change();

// The count of changes of watched tables so far, for a reader about to
// copy one: a change after this read moves the count past it.
uint64_t watched_generation();

// The value stored under key (null when none), as this thread last read it
// from the table while no watched table has changed since; read again
// otherwise.  A table that is not watched is read every time.
t_object *remembered_lookup(t_hashtab *x, t_symbol *key);

// Held while a copy of watched tables' entries is checked against the
// count and used: no value the copy holds is released meanwhile.  The
// holder calls nothing that may change a table.
class WatchRead {
public:
    WatchRead();
    ~WatchRead();
    WatchRead(const WatchRead &) = delete;
    WatchRead &operator=(const WatchRead &) = delete;

    // The count of changes of watched tables so far.
    uint64_t generation() const;
};

// Whether a replaced or deleted value stays alive by the flags.
inline bool flags_keep_value(t_atom_long table_flags, t_atom_long entry_flags)
{
    return ((table_flags | entry_flags) & kKeepFlags) != 0;
}

// Releases the value that a store replaced: a memory block, or an object
// through object_free; anything else is left alone.
void release_replaced(t_object *value, t_atom_long table_flags, t_atom_long entry_flags);

// Sends word with the key as data to the table's clients unless the table
// or the entry is silent.
void notify_key(t_hashtab *x, t_symbol *word, t_symbol *key, t_atom_long entry_flags);

} // namespace vyl::hashtab_detail

#endif
