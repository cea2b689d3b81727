/*
 * Storing values under keys, finding them again, removing them and
 * changing an entry's flags.  Every change finds its entry and changes it
 * (or makes a new one) under one hold of the bucket's lock; values are
 * released and clients notified after the lock is let go.
 */
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"

#include "vyl/internal/hashtab_buckets.h"
#include "vyl/internal/linklist.h"

using namespace vyl::hashtab_detail;
using vyl::linklist_detail::append_nolock;
using vyl::linklist_detail::element_free;
using vyl::linklist_detail::element_new;

namespace vyl::hashtab_detail {

t_llelem *entry_element_new(t_hashtab *x, t_symbol *key, t_object *value, t_atom_long flags)
{
    t_hashtab_entry *entry = hashtab_entry_new(key, value);
    t_llelem *element = entry ? element_new(entry) : nullptr;
    if (!element) {
        if (entry)
            freeobject(entry);
        return nullptr;
    }
    entry->flags = flags;
    entry->owner = x;
    return element;
}

} // namespace vyl::hashtab_detail

namespace {

enum class Store { replace, keep_old, append };

// What a store did to an entry already there.
struct Replaced {
    bool found = false;
    t_object *old_value = nullptr;
    t_atom_long old_flags = 0;
    t_atom_long notice_flags = 0;
};

// Gives the entry the new value (and, unless keeping the old one, the new
// flags); the caller holds the bucket's write lock.
Replaced replace_value(t_hashtab_entry *entry, t_object *value, t_atom_long flags, Store how)
{
    Replaced r;
    r.found = true;
    if (how == Store::replace) {
        r.old_value = entry->value;
        r.old_flags = entry->flags;
        entry->flags = flags;
    }
    entry->value = value;
    r.notice_flags = entry->flags;
    return r;
}

// Replaces the value of the key's entry when there is one, else appends a
// new entry, all under one hold of the bucket's lock.  Answers -1 when no
// bucket or entry could be made.
t_kernel_err store_in_bucket(t_hashtab *x, t_symbol *key, t_object *value, t_atom_long flags, Store how,
                             Replaced &r, bool &appended)
{
    return with_store_bucket(x, key, [&](t_linklist *bucket, SlotBlock *block) -> t_kernel_err {
        if (!bucket)
            return -1;
        if (t_hashtab_entry *found = how == Store::append ? nullptr : find_entry(bucket, key)) {
            r = replace_value(found, value, flags, how);
            return 0;
        }
        t_llelem *element = entry_element_new(x, key, value, flags);
        if (!element)
            return -1;
        append_nolock(bucket, element);
        block->entries.fetch_add(1, std::memory_order_relaxed);
        appended = true;
        return 0;
    });
}

t_kernel_err store(t_hashtab *x, t_symbol *key, t_object *value, t_atom_long flags, Store how)
{
    if (!x || !store_slots(x))
        return -1;
    Replaced r;
    bool appended = false;
    if (t_kernel_err err = store_in_bucket(x, key, value, flags, how, r, appended))
        return err;
    if (is_watched(x))
        note_watched_change();
    // Storing the value already held must not free it.
    if (r.old_value != value)
        release_replaced(r.old_value, x->flags, r.old_flags);
    notify_key(x, _sym_(hashtab_entry_new), key, r.found ? r.notice_flags : flags);
    if (appended)
        grow_if_crowded(x);
    return 0;
}

// Runs use(entry) on the key's entry with the bucket's lock held.
template <class Use>
t_kernel_err with_entry(t_hashtab *x, t_symbol *key, Mode mode, Use &&use)
{
    if (!x || !live_slots(x))
        return -1;
    return with_bucket(x, key, mode, [&](t_linklist *bucket, SlotBlock *) -> t_kernel_err {
        t_hashtab_entry *entry = bucket ? find_entry(bucket, key) : nullptr;
        if (!entry)
            return -1;
        use(entry);
        return 0;
    });
}

template <class Read>
t_kernel_err read_entry(t_hashtab *x, t_symbol *key, Read &&read)
{
    return with_entry(x, key, Mode::read, read);
}

// Takes the entry out of its bucket, in whichever array holds it now, and
// frees it (and with it the value it still holds); empty_value first makes
// it hold none.
void remove_entry(t_hashtab *x, t_symbol *key, t_hashtab_entry *entry, bool empty_value)
{
    using namespace vyl::linklist_detail;
    Release released;
    with_store_bucket(x, key, [&](t_linklist *bucket, SlotBlock *block) {
        t_llelem *e = bucket ? element_holding_from_head(bucket, entry) : nullptr;
        if (!e)
            return false;
        if (empty_value)
            entry->value = nullptr;
        remove_element(bucket, e, false, released);
        block->entries.fetch_sub(1, std::memory_order_relaxed);
        return true;
    });
    if (is_watched(x))
        note_watched_change();
    release_item(released);
}

t_kernel_err remove_key(t_hashtab *x, t_symbol *key, bool chuck)
{
    if (!x || !live_slots(x))
        return -1;
    t_atom_long entry_flags = 0;
    t_hashtab_entry *entry = with_bucket(x, key, Mode::write, [&](t_linklist *bucket, SlotBlock *) {
        t_hashtab_entry *found = bucket ? find_entry(bucket, key) : nullptr;
        if (found) {
            entry_flags = found->flags;
            if (!chuck && flags_keep_value(x->flags, entry_flags))
                found->value = nullptr;
        }
        return found;
    });
    if (!entry)
        return -1;
    notify_key(x, _sym_(hashtab_entry_free), key, entry_flags);
    remove_entry(x, key, entry, chuck);
    return 0;
}

// find_or_store's work in the key's bucket, which the caller may change.
t_kernel_err find_or_append(t_hashtab *x, t_linklist *bucket, SlotBlock *block, t_symbol *key, t_atom_long flags,
                            t_object *(*make)(void *), void *arg, t_object **value, bool *made)
{
    if (!bucket)
        return -1;
    if (t_hashtab_entry *found = find_entry(bucket, key)) {
        *value = found->value;
        return 0;
    }
    t_llelem *element = entry_element_new(x, key, nullptr, flags);
    t_object *v = element ? make(arg) : nullptr;
    if (!v) {
        if (element) {
            freeobject(element->l_thing);
            element_free(element);
        }
        return -1;
    }
    static_cast<t_hashtab_entry *>(element->l_thing)->value = v;
    append_nolock(bucket, element);
    block->entries.fetch_add(1, std::memory_order_relaxed);
    *value = v;
    *made = true;
    return 0;
}

} // namespace

namespace vyl::hashtab_detail {

t_kernel_err find_or_store(t_hashtab *x, t_symbol *key, t_atom_long flags, t_object *(*make)(void *), void *arg,
                           t_object **value, bool *made)
{
    *value = nullptr;
    *made = false;
    if (!x || !store_slots(x))
        return -1;
    const t_kernel_err err = with_store_bucket(x, key, [&](t_linklist *bucket, SlotBlock *block) {
        return find_or_append(x, bucket, block, key, flags, make, arg, value, made);
    });
    if (err || !*made)
        return err;
    if (is_watched(x))
        note_watched_change();
    notify_key(x, _sym_(hashtab_entry_new), key, flags);
    grow_if_crowded(x);
    return 0;
}

t_kernel_err find_or_store_unshared(t_hashtab *x, t_symbol *key, t_atom_long flags, t_object *(*make)(void *),
                                    void *arg, t_object **value, bool *made)
{
    *value = nullptr;
    *made = false;
    t_linklist **slots = x ? store_slots(x) : nullptr;
    if (!slots)
        return -1;
    SlotBlock *block = block_of(slots);
    t_linklist *bucket = bucket_or_make(x, slots, slot_in(block->count, key));
    return find_or_append(x, bucket, block, key, flags, make, arg, value, made);
}

t_hashtab_entry *find_entry(const t_linklist *bucket, const t_symbol *key)
{
    for (t_llelem *e = bucket->l_head; e; e = e->l_next) {
        auto *entry = static_cast<t_hashtab_entry *>(e->l_thing);
        if (entry && entry->key == key)
            return entry;
    }
    return nullptr;
}

} // namespace vyl::hashtab_detail

t_kernel_err hashtab_storeflags(t_hashtab *x, t_symbol *key, t_object *value, t_atom_long flags)
{
    Store how = (flags & HASHTAB_STORE_APPEND) ? Store::append : Store::replace;
    return store(x, key, value, flags & ~static_cast<t_atom_long>(HASHTAB_STORE_APPEND), how);
}

t_kernel_err hashtab_store(t_hashtab *x, t_symbol *key, t_object *value)
{
    return store(x, key, value, OBJ_FLAG_OBJ, Store::replace);
}

t_kernel_err hashtab_storelong(t_hashtab *x, t_symbol *key, t_atom_long value)
{
    return store(x, key, reinterpret_cast<t_object *>(value), OBJ_FLAG_DATA, Store::replace);
}

t_kernel_err hashtab_storesym(t_hashtab *x, t_symbol *key, t_symbol *value)
{
    return store(x, key, reinterpret_cast<t_object *>(value), OBJ_FLAG_DATA, Store::replace);
}

t_kernel_err hashtab_store_safe(t_hashtab *x, t_symbol *key, t_object *value)
{
    return store(x, key, value, OBJ_FLAG_OBJ, Store::keep_old);
}

t_kernel_err hashtab_lookupentry(t_hashtab *x, t_symbol *key, t_hashtab_entry **out)
{
    if (!out)
        return -1;
    *out = nullptr;
    return read_entry(x, key, [out](t_hashtab_entry *entry) { *out = entry; });
}

t_kernel_err hashtab_lookup(t_hashtab *x, t_symbol *key, t_object **out)
{
    if (!out)
        return -1;
    *out = nullptr;
    return read_entry(x, key, [out](t_hashtab_entry *entry) { *out = entry->value; });
}

t_kernel_err hashtab_lookuplong(t_hashtab *x, t_symbol *key, t_atom_long *out)
{
    if (!out)
        return -1;
    *out = 0;
    return read_entry(x, key, [out](t_hashtab_entry *entry) { *out = reinterpret_cast<t_atom_long>(entry->value); });
}

t_kernel_err hashtab_lookupsym(t_hashtab *x, t_symbol *key, t_symbol **out)
{
    if (!out)
        return -1;
    *out = nullptr;
    return read_entry(x, key, [out](t_hashtab_entry *entry) { *out = reinterpret_cast<t_symbol *>(entry->value); });
}

t_kernel_err hashtab_lookupflags(t_hashtab *x, t_symbol *key, t_object **valueout, t_atom_long *flagsout)
{
    if (valueout)
        *valueout = nullptr;
    if (flagsout)
        *flagsout = 0;
    if (!valueout || !flagsout)
        return -1;
    return read_entry(x, key, [=](t_hashtab_entry *entry) {
        *valueout = entry->value;
        *flagsout = entry->flags;
    });
}

t_atom_long hashtab_getkeyflags(t_hashtab *x, t_symbol *key)
{
    t_atom_long flags = 0;
    read_entry(x, key, [&flags](t_hashtab_entry *entry) { flags = entry->flags; });
    return flags;
}

t_kernel_err hashtab_keyflags(t_hashtab *x, t_symbol *key, t_atom_long flags)
{
    // Only the entry takes the flags: its bucket element keeps flags 0, so
    // that removing the entry still frees the entry object itself.
    return with_entry(x, key, Mode::write, [flags](t_hashtab_entry *entry) { entry->flags = flags; });
}

t_kernel_err hashtab_delete(t_hashtab *x, t_symbol *key)
{
    return remove_key(x, key, false);
}

t_kernel_err hashtab_chuckkey(t_hashtab *x, t_symbol *key)
{
    return remove_key(x, key, true);
}
