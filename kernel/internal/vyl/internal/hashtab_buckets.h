/*
 * What the hash-table files share: the slot of a key, the buckets, finding
 * an entry with the bucket's lock held, the value-release rules and the
 * notices to attached clients.
 *
 * The table has no lock of its own; each bucket is a list with its lock.
 * A bucket is installed with one atomic exchange, and every lookup, store
 * and removal finds and changes its entry under one hold of the bucket's
 * lock, so concurrent stores of one key cannot both release the old value.
 */
#ifndef VYL_KERNEL_HASHTAB_INTERNAL_H
#define VYL_KERNEL_HASHTAB_INTERNAL_H

#include "vyl/hashtab.h"

#include "vyl/internal/linklist_elements.h"

namespace vyl::hashtab_detail {

using linklist_detail::Guard;
using linklist_detail::Mode;

constexpr t_atom_long kKeepFlags = OBJ_FLAG_REF | OBJ_FLAG_DATA;
constexpr t_atom_long kNoMessages = OBJ_FLAG_DATA | OBJ_FLAG_MEMORY;

inline t_atom_long slot_of(const t_hashtab *x, const t_symbol *key)
{
    return key ? static_cast<t_atom_long>(reinterpret_cast<uint64_t>(key) % static_cast<uint64_t>(x->slotcount)) : 0;
}

inline t_linklist *bucket_at(const t_hashtab *x, t_atom_long slot)
{
    return __atomic_load_n(&x->slots[slot], __ATOMIC_ACQUIRE);
}

// The key's bucket, or null when the slot has none (or the table no slots).
inline t_linklist *bucket_of(const t_hashtab *x, const t_symbol *key)
{
    return x && x->slots ? bucket_at(x, slot_of(x, key)) : nullptr;
}

// The key's bucket, made when missing; null when it cannot be made.
t_linklist *bucket_for_store(t_hashtab *x, t_symbol *key);

// The first entry with the key; the caller holds the bucket's lock.
t_hashtab_entry *find_entry(const t_linklist *bucket, const t_symbol *key);

// Calls fn(entry) for every entry in slot order, each bucket under its read
// lock; fn must not use the table.
template <class Fn>
void for_each_entry(const t_hashtab *x, Fn &&fn)
{
    if (!x || !x->slots)
        return;
    for (t_atom_long slot = 0; slot < x->slotcount; ++slot) {
        t_linklist *bucket = bucket_at(x, slot);
        if (!bucket)
            continue;
        Guard guard(bucket, Mode::read);
        for (t_llelem *e = bucket->l_head; e; e = e->l_next)
            if (e->l_thing)
                fn(static_cast<t_hashtab_entry *>(e->l_thing));
    }
}

bool carries_object_magic(const void *value);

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
