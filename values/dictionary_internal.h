/*
 * What the dictionary files share: the lock of a dictionary (and of two at
 * once, always taken in address order), finding an entry, the converting
 * read of an entry's value, the class tests of object values, and the
 * deferred release that keeps the teardown of deeply nested dictionaries
 * off the C stack.
 */
#ifndef VYL_KERNEL_DICTIONARY_INTERNAL_H
#define VYL_KERNEL_DICTIONARY_INTERNAL_H

#include <string>

#include "vyl/internal/class.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/hashtab_buckets.h"
#include "vyl/internal/numtext.h"
#include "vyl/internal/systhread.h"

namespace vyl::dictionary_detail {

// Holds a dictionary's mutex for a scope when its locking is on (or when
// forced, for transactions); remembers what it took so that a change of
// the read-only mode meanwhile cannot unbalance the mutex.
// Read-only dictionaries (most of those read from text) take no lock, so
// that case stays in line.
class Lock {
public:
    explicit Lock(t_dictionary *d, bool force = false)
    {
        if (d && (force || d->d_locking))
            take(d);
    }
    ~Lock()
    {
        release();
    }
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;

    void release()
    {
        if (held_)
            give_back();
    }

private:
    t_systhread_mutex held_ = nullptr;

    void take(t_dictionary *d);
    void give_back();
};

// Holds the locks of two dictionaries, the lower address first, so that
// two threads copying in opposite directions cannot deadlock.
class PairLock {
public:
    PairLock(t_dictionary *a, t_dictionary *b);

private:
    Lock first_;
    Lock second_;
};

// The tests of object_isnogood and object_class, made in line: every
// value read asks.
inline bool is_object_of(const t_object *o, t_class *c)
{
    auto *x = const_cast<t_object *>(o);
    return x && c && x->o_magic == OB_MAGIC && vyl::classes::class_of(x) == c;
}
bool is_dictionary(const t_object *o);
bool is_atomarray(const t_object *o);
bool is_string(const t_object *o);

// Up to this many entries, a dictionary whose table waits compares keys
// along the entry list; past it, it keeps an index of them.
constexpr t_atom_long kListedMost = 16;

// Whether the dictionary's table still waits for its entries (see
// make_contents): the dictionary finds them itself.  Every look-up asks,
// so this and the walk of a short list stay in line.
inline bool waits(const t_dictionary *d)
{
    return d->d_table && vyl::hashtab_detail::is_deferred(d->d_table);
}

// The first element from e on that still holds an item.
inline t_llelem *next_live(t_llelem *e)
{
    while (e && !e->l_thing)
        e = e->l_next;
    return e;
}

// The entry under key found in the entry list; the caller holds the lock.
inline t_dictionary_entry *listed_entry(const t_dictionary *d, const t_symbol *key)
{
    for (t_llelem *e = next_live(d->d_entries->l_head); e; e = next_live(e->l_next))
        if (auto *entry = static_cast<t_dictionary_entry *>(e->l_thing); entry->e_key == key)
            return entry;
    return nullptr;
}

// The index of the entries of a dictionary whose table waits, null while
// it has none (dictionary_index.cpp).
inline void *index_of(const t_dictionary *d)
{
    return vyl::hashtab_detail::owned_source(d->d_table);
}

// The entry under key in the index (along the list when memory ran out
// for the index).
t_dictionary_entry *indexed_entry(const t_dictionary *d, const void *index, const t_symbol *key);

// The entry under key of a dictionary whose table waits, from its index or
// its list; the caller holds the lock.
inline t_dictionary_entry *waiting_entry(const t_dictionary *d, const t_symbol *key)
{
    const void *index = index_of(d);
    return index ? indexed_entry(d, index, key) : listed_entry(d, key);
}

// The entry under key in a filled table.
t_dictionary_entry *hashed_entry(t_dictionary *d, t_symbol *key);

// The entry under key; the caller holds the dictionary's lock.
inline t_dictionary_entry *find_entry(t_dictionary *d, t_symbol *key)
{
    if (!d || !key)
        return nullptr;
    return waits(d) ? waiting_entry(d, key) : hashed_entry(d, key);
}

// Keeping the index; each caller holds the dictionary's lock, or is the
// only thread that can reach it.
// Counts an entry just appended to the list of a waiting table in the
// index, making the index first when there is none; its callers call it
// while one exists or once the list holds more than kListedMost entries.
void index_store(t_dictionary *d, t_dictionary_entry *entry);
// Forgets an entry taken out of a waiting table's list.
void index_forget(t_dictionary *d, const t_dictionary_entry *entry);
// Lets the index go once the table was filled and answers for itself.
void index_settle(t_dictionary *d);
// Frees the index before the table goes, leaving the table its bare list.
void index_release(t_dictionary *d);

// The number of entries, from the list, which holds them all.
t_atom_long entry_count(const t_dictionary *d);

// Runs fn(entry) on the entry of key under the dictionary's lock and
// returns its result; -1 when the key is absent.
template <class Fn>
t_kernel_err with_entry(t_dictionary *d, t_symbol *key, Fn &&fn)
{
    if (!d || !key)
        return -1;
    Lock lock(d);
    t_dictionary_entry *entry = find_entry(d, key);
    return entry ? fn(entry) : -1;
}

// Calls fn(entry) for each entry in insertion order; the caller holds the
// dictionary's lock, under which alone the entry list changes.
template <class Fn>
void for_each_entry(const t_dictionary *d, Fn &&fn)
{
    for (t_llelem *e = next_live(d->d_entries ? d->d_entries->l_head : nullptr); e; e = next_live(e->l_next))
        fn(static_cast<t_dictionary_entry *>(e->l_thing));
}

// The entry's atoms: an atom array's own atoms or the entry's one atom.
// With convert, string objects among them first become symbols in place.
void entry_atoms(t_dictionary_entry *entry, bool convert, long *count, t_atom **atoms);

// Whether the entry owns an object value (or memory block) it must free.
inline bool owns_object(const t_dictionary_entry *entry)
{
    return entry->e_value.a_type == ATOMTYPE_OBJ && entry->e_value.a_w.w_obj &&
           !(entry->e_flags & (OBJ_FLAG_REF | OBJ_FLAG_DATA));
}

// The object of an object value that may be sent messages: null for other
// values and for plain data and memory blocks, which are no objects.
inline t_object *entry_object(const t_dictionary_entry *entry)
{
    if (entry->e_value.a_type != ATOMTYPE_OBJ || (entry->e_flags & (OBJ_FLAG_DATA | OBJ_FLAG_MEMORY)))
        return nullptr;
    return entry->e_value.a_w.w_obj;
}

// The object of one of the entry's atoms (its own value, or an element of
// its atom array), by the same rule.
inline t_object *atom_object(const t_dictionary_entry *entry, const t_atom *a)
{
    if (a == &entry->e_value)
        return entry_object(entry);
    return a->a_type == ATOMTYPE_OBJ ? a->a_w.w_obj : nullptr;
}

// Frees an owned object.  While a release already runs on this thread the
// object waits in that release's worklist, so freeing a chain of nested
// dictionaries takes constant stack depth.
void release_object(t_object *o);

// Drops the table and frees the entry list with every owned value.
void release_contents(t_dictionary *d);

// A new, empty entry list and table in the dictionary's locking mode.  The
// table waits for its entries: it gets buckets only when something needs
// them, so that a dictionary that is only read and walked (most of those
// read from text) never makes them.
bool make_contents(t_dictionary *d, long slots);

// Sends "hashtab_entry_new" for a replaced value, after the lock is gone.
void notify_replaced(t_dictionary *d, t_symbol *key);

// Appends the indented text of a dictionary, every line ended by "\n".
void dostringify(t_dictionary *d, std::string &out);

inline std::string number_text(t_atom_long n)
{
    char text[32];
    numtext_format_long(text, sizeof text, n);
    return text;
}

} // namespace vyl::dictionary_detail

#endif
