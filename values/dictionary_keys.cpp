/*
 * The keys of a dictionary (in slot order or in insertion order), walking
 * its entries, and removing an entry with or without its value.
 */
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/dictionary.h"

#include "dictionary_internal.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/hashtab_buckets.h"

using namespace vyl::dictionary_detail;

namespace {

// Takes the entry out of a table that still waits for its entries: the
// index forgets it, it leaves the list under the list's lock while the
// table still waits (the table's fill takes that lock too), and clients
// hear of it as they would from the table, before the entry is freed.
// False when the table was filled first: the entry is still in the list
// then, and the table's own removal tells the clients, once.
bool remove_waiting(t_dictionary *d, t_dictionary_entry *entry)
{
    using namespace vyl::hashtab_detail;
    if (!is_deferred(d->d_table))
        return false;
    index_forget(d, entry);
    return vyl::linklist_detail::remove_item_if(d->d_entries, entry, false, [d] { return waits(d); }, [&] {
        notify_key(d->d_table, _sym_(hashtab_entry_free), entry->e_key, OBJ_FLAG_OBJ);
    }) != 1;
}

// Removes the entry of key from the table and the list; with keep the
// value is swapped for the long 0 first, so that it survives the entry.
t_kernel_err remove_entry(t_dictionary *d, t_symbol *key, bool keep)
{
    return with_entry(d, key, [&](t_dictionary_entry *entry) {
        if (keep) {
            entry->e_value.a_type = ATOMTYPE_LONG;
            entry->e_value.a_w.w_long = 0;
        }
        if (!remove_waiting(d, entry)) {
            hashtab_chuckkey(d->d_table, key);
            linklist_deleteobject(d->d_entries, entry);
        }
        return t_kernel_err{0};
    });
}

} // namespace

t_kernel_err dictionary_getkeys(t_dictionary *d, long *count, t_symbol ***keys)
{
    if (!d || !count || !keys)
        return -1;
    Lock lock(d);
    t_atom_long n = 0;
    *keys = nullptr;
    t_kernel_err err = hashtab_getkeys(d->d_table, &n, keys);
    *count = static_cast<long>(n);
    return err;
}

void dictionary_freekeys(t_dictionary *, long, t_symbol **keys)
{
    sysmem_freeptr(keys);
}

t_kernel_err dictionary_getkeys_ordered(t_dictionary *d, long *count, t_symbol ***keys)
{
    if (!d || !count || !keys)
        return -1;
    Lock lock(d);
    *count = 0;
    *keys = nullptr;
    t_atom_long size = entry_count(d);
    if (size <= 0)
        return 0;
    auto *made = reinterpret_cast<t_symbol **>(sysmem_newptr(sizeof(t_symbol *) * static_cast<size_t>(size)));
    if (!made)
        return -1;
    long n = 0;
    for_each_entry(d, [&](t_dictionary_entry *entry) {
        if (n < size)
            made[n++] = entry->e_key;
    });
    *count = n;
    *keys = made;
    return 0;
}

t_atom_long dictionary_getkeys_into(t_dictionary *d, t_symbol **keys, t_atom_long room)
{
    if (!d)
        return 0;
    Lock lock(d);
    t_atom_long n = 0;
    for_each_entry(d, [&](t_dictionary_entry *entry) {
        if (n < room)
            keys[n] = entry->e_key;
        ++n;
    });
    return n;
}

t_symbol *dictionary_getorderedkey(t_dictionary *d, long index)
{
    if (!d || index < 0)
        return nullptr;
    Lock lock(d);
    auto *entry = static_cast<t_dictionary_entry *>(linklist_getindex(d->d_entries, index));
    return entry ? entry->e_key : nullptr;
}

t_kernel_err dictionary_funall(t_dictionary *d, method fn, void *arg)
{
    if (!d || !fn)
        return -1;
    Lock lock(d);
    linklist_funall(d->d_entries, fn, arg);
    return 0;
}

t_kernel_err dictionary_deleteentry(t_dictionary *d, t_symbol *key)
{
    return remove_entry(d, key, false);
}

t_kernel_err dictionary_chuckentry(t_dictionary *d, t_symbol *key)
{
    return remove_entry(d, key, true);
}
