/*
 * The classes "hashtab" and "hashtab_entry", and the life of a table:
 * making it with an odd number of slots, freeing it with or without its
 * values, clearing it, its flags and read-only mode, and the summary it
 * posts.  Storing, finding, walking and growing live in the other hashtab
 * files.
 */
#include <cstdint>
#include <iterator>

#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/numtext.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"

#include "vyl/internal/hashtab_buckets.h"
#include "vyl/internal/types.h"

using namespace vyl::hashtab_detail;
using vyl::linklist_detail::container_class_new;
using vyl::linklist_detail::Selector;

namespace {

t_class *s_hashtab_class = nullptr;
t_class *s_entry_class = nullptr;

long answers_true(void *)
{
    return 1;
}

const Selector k_table_methods[] = {
    {"class_hashtab", as_method(answers_true)},
    {"store", as_method(hashtab_store)},
    {"lookup", as_method(hashtab_lookup)},
    {"delete", as_method(hashtab_delete)},
    {"clear", as_method(hashtab_clear)},
    {"chuckkey", as_method(hashtab_chuckkey)},
    {"chuck", as_method(hashtab_chuck)},
    {"getsize", as_method(hashtab_getsize)},
    {"print", as_method(hashtab_print)},
    {"findfirst", as_method(hashtab_findfirst)},
    {"methodall", as_method(hashtab_methodall)},
    {"funall", as_method(hashtab_funall)},
    {"funall_sorted", as_method(hashtab_funall_sorted)},
    {"objfunall", as_method(hashtab_objfunall)},
    {"getkeys", as_method(hashtab_getkeys)},
    {"readonly", as_method(hashtab_readonly)},
    {"flags", as_method(hashtab_flags)},
    {"getflags", as_method(hashtab_getflags)},
    {"storeflags", as_method(hashtab_storeflags)},
    {"lookupflags", as_method(hashtab_lookupflags)},
    {"lookupentry", as_method(hashtab_lookupentry)},
    {"keyflags", as_method(hashtab_keyflags)},
    {"getkeyflags", as_method(hashtab_getkeyflags)},
    {"tolinklist", as_method(hashtab_tolinklist)},
};

const Selector k_entry_methods[] = {
    {"forward", as_method(hashtab_entry_forward)},
    {"objfun", as_method(hashtab_entry_objfun)},
};

t_atom_long odd_slot_count(t_atom_long requested)
{
    if (requested <= 0)
        return HASHTAB_DEFAULT_SLOTS;
    return requested % 2 ? requested : requested + 1;
}

// Frees every bucket list (which frees the entries and so the owned
// values) and empties the slots; the arrays that growth replaced go too.
void free_buckets(t_hashtab *x)
{
    SlotBlock *block = own_block(x);
    if (!block)
        return;
    free_retired(x);
    for (t_atom_long slot = 0; slot < block->count; ++slot)
        if (t_linklist *bucket = __atomic_exchange_n(&x->slots[slot], nullptr, __ATOMIC_ACQ_REL))
            freeobject(bucket);
    block->entries.store(0, std::memory_order_relaxed);
}

void notify_table_freed(t_hashtab *x)
{
    notify_key(x, _sym_(hashtab_free), nullptr, 0);
}

} // namespace

void hashtab_initclass(void)
{
    if (s_hashtab_class)
        return;
    s_hashtab_class = container_class_new("hashtab", as_method(hashtab_new), as_method(hashtab_free),
                                          sizeof(t_hashtab), k_table_methods, std::size(k_table_methods));
    s_entry_class = container_class_new("hashtab_entry", as_method(hashtab_entry_new), as_method(hashtab_entry_free),
                                        sizeof(t_hashtab_entry), k_entry_methods, std::size(k_entry_methods));
}

t_class *hashtab_getclass(void)
{
    return s_hashtab_class;
}

t_class *hashtab_entry_getclass(void)
{
    return s_entry_class;
}

namespace {

// A table without slots yet; the class leaves instances uncleared, so
// every field is set here.
t_hashtab *table_alloc(t_atom_long slotcount, t_linklist *source, t_ptr_size trailing = 0)
{
    auto *x = static_cast<t_hashtab *>(trailing ? object_alloc_with_trailing(s_hashtab_class, trailing)
                                                : object_alloc(s_hashtab_class));
    if (!x)
        return nullptr;
    x->slotcount = odd_slot_count(slotcount);
    x->slots = nullptr;
    x->readonly = 0;
    x->flags = 0;
    x->extra = source;
    return x;
}

} // namespace

t_hashtab *vyl::hashtab_detail::table_new_deferred(t_atom_long slotcount, t_linklist *source)
{
    return source ? table_alloc(slotcount, source) : nullptr;
}

t_hashtab *vyl::hashtab_detail::table_new_empty(t_atom_long slotcount, t_ptr_size trailing)
{
    t_hashtab *x = table_alloc(slotcount, nullptr, trailing);
    if (x)
        x->flags = kSlotsOnStore;
    return x;
}

t_linklist **vyl::hashtab_detail::empty_slots()
{
    // Built in place once and never freed: tables may be read while the
    // program's statics are being destroyed.
    alignas(SlotBlock) static unsigned char memory[sizeof(SlotBlock) + sizeof(t_linklist *)] = {};
    static SlotBlock *const block = [] {
        auto *made = new (memory) SlotBlock;
        made->count = 1;
        return made;
    }();
    return block->slots();
}

t_linklist **vyl::hashtab_detail::store_slots(t_hashtab *x)
{
    t_linklist **slots = live_slots(x);
    if (slots != empty_slots())
        return slots;
    SlotBlock *block = block_new(x->slotcount);
    if (!block)
        return nullptr;
    // Two first stores may race: one array is published, the other let go.
    t_linklist **expected = nullptr;
    if (__atomic_compare_exchange_n(&x->slots, &expected, block->slots(), false, __ATOMIC_ACQ_REL,
                                    __ATOMIC_ACQUIRE))
        return block->slots();
    block_free(block);
    return expected;
}

t_hashtab *hashtab_new(t_atom_long slotcount)
{
    t_hashtab *x = table_alloc(slotcount, nullptr);
    if (!x)
        return nullptr;
    SlotBlock *block = block_new(x->slotcount);
    x->slots = block ? block->slots() : nullptr;
    if (!x->slots) {
        freeobject(x);
        return nullptr;
    }
    return x;
}

void hashtab_free(t_hashtab *x)
{
    if (!x)
        return;
    // Nothing else may use a table being freed: its buckets go with their
    // arrays in one pass, without the exchanges that a clear needs.
    if (is_watched(x))
        note_watched_change();
    free_retired(x);
    block_free(block_of(x->slots));
    x->slots = nullptr;
    x->extra = nullptr; // its source goes too: a freed table is never filled
    notify_table_freed(x);
}

t_kernel_err hashtab_chuck(t_hashtab *x)
{
    if (!x)
        return -1;
    // Clients (kept in the extension record in the inlet slot) may look at
    // the entries until the table ends; without any, the entries let go of
    // their values as they are freed.
    // A deferred table has no entries of its own to hold values.
    if (x->ob.o_inlet && !is_deferred(x))
        for_each_entry(x, [](t_hashtab_entry *entry) { entry->value = nullptr; });
    else
        x->flags |= kChucked;
    notify_table_freed(x);
    object_free(x);
    return 0;
}

t_kernel_err hashtab_clear(t_hashtab *x)
{
    if (!x)
        return -1;
    // The entries the table would have had go the way stored ones go.
    live_slots(x);
    if (is_watched(x))
        note_watched_change();
    free_buckets(x);
    notify_table_freed(x);
    return 0;
}

t_atom_long hashtab_getsize(t_hashtab *x)
{
    if (!x || !live_slots(x))
        return 0;
    Walk walk(x);
    t_atom_long size = 0;
    for (t_atom_long slot = 0; slot < walk.count(); ++slot)
        size += linklist_getsize(bucket_at(walk.slots(), slot));
    return size;
}

t_atom_long hashtab_getflags(t_hashtab *x)
{
    return x ? x->flags & ~kPrivateFlags : 0;
}

void hashtab_flags(t_hashtab *x, t_atom_long flags)
{
    if (x)
        x->flags = (flags & ~kPrivateFlags) | (x->flags & kPrivateFlags);
}

void hashtab_readonly(t_hashtab *x, t_atom_long readonly)
{
    if (!x)
        return;
    x->readonly = readonly;
    if (!slots_of(x))
        return;
    Walk walk(x);
    for (t_atom_long slot = 0; slot < walk.count(); ++slot)
        if (t_linklist *bucket = bucket_at(walk.slots(), slot))
            linklist_readonly(bucket, readonly);
}

void hashtab_print(t_hashtab *x)
{
    if (!x || !live_slots(x))
        return;
    Walk walk(x);
    t_atom_long total = 0, used = 0, most = 0;
    for (t_atom_long slot = 0; slot < walk.count(); ++slot) {
        t_atom_long n = linklist_getsize(bucket_at(walk.slots(), slot));
        if (!n)
            continue;
        post("slot[%lld] contains %lld entries", static_cast<long long>(slot), static_cast<long long>(n));
        total += n;
        ++used;
        most = n > most ? n : most;
    }
    post("total size is %lld entries", static_cast<long long>(total));
    post("using %lld out of %lld slots", static_cast<long long>(used), static_cast<long long>(walk.count()));
    char average[64];
    numtext_format_fixed(average, sizeof average, used ? static_cast<double>(total) / used : 0.0, 6);
    post("average entries per non-empty slot is %s", average);
    post("maximum entries in a slot is %lld", static_cast<long long>(most));
}
