/*
 * The class "dictionary" and the life of a dictionary: making it with its
 * table, entry list and recursive mutex, freeing and clearing it, the
 * read-only mode, transactions and the prototype dictionary of a class.
 * The entry class lives in dictionary_entry.cpp, storing, reading and
 * copying in the other dictionary files.
 */
#include <atomic>
#include <iterator>
#include <mutex>

#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

#include "dictionary_internal.h"
#include "vyl/internal/hashtab_buckets.h"
#include "vyl/internal/linklist_elements.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/types.h"

using namespace vyl::dictionary_detail;
using vyl::linklist_detail::container_class_new;
using vyl::linklist_detail::Selector;

namespace {

// Null until make_classes has run. is_dictionary recognises a dictionary by this class, so it must
// not change afterwards.
t_class *s_dictionary_class = nullptr;
t_class *s_entry_class = nullptr;
std::once_flag s_classes_made;

// Binds message names to the functions; a name need not match its function, as getorderedkeys
// shows. object_clone and newcopy both lead to dictionary_clone.
const Selector k_dictionary_methods[] = {
    {"appendlong", as_method(dictionary_appendlong)},
    {"appendfloat", as_method(dictionary_appendfloat)},
    {"appendsym", as_method(dictionary_appendsym)},
    {"appendatom", as_method(dictionary_appendatom)},
    {"appendattribute", as_method(dictionary_appendattribute)},
    {"appendatoms", as_method(dictionary_appendatoms)},
    {"appendatomarray", as_method(dictionary_appendatomarray)},
    {"appenddictionary", as_method(dictionary_appenddictionary)},
    {"getlong", as_method(dictionary_getlong)},
    {"getfloat", as_method(dictionary_getfloat)},
    {"getsym", as_method(dictionary_getsym)},
    {"getatom", as_method(dictionary_getatom)},
    {"getattribute", as_method(dictionary_getattribute)},
    {"getatoms", as_method(dictionary_getatoms)},
    {"copyatoms", as_method(dictionary_copyatoms)},
    {"getatomarray", as_method(dictionary_getatomarray)},
    {"getdictionary", as_method(dictionary_getdictionary)},
    {"get_ex", as_method(dictionary_get_ex)},
    {"getentrycount", as_method(dictionary_getentrycount)},
    {"getkeys", as_method(dictionary_getkeys)},
    {"freekeys", as_method(dictionary_freekeys)},
    {"deleteentry", as_method(dictionary_deleteentry)},
    {"clear", as_method(dictionary_clear)},
    {"funall", as_method(dictionary_funall)},
    {"copyunique", as_method(dictionary_copyunique)},
    {"readonly", as_method(dictionary_readonly)},
    {"serializeblob", as_method(dictionary_serializeblob)},
    {"deserializeblob", as_method(dictionary_deserializeblob)},
    {"getorderedkeys", as_method(dictionary_getkeys_ordered)},
    {"object_clone", as_method(dictionary_clone)},
    {"newcopy", as_method(dictionary_clone)},
};

const Selector k_entry_methods[] = {
    {"getkey", as_method(dictionary_entry_getkey)},
    {"getvalue", as_method(dictionary_entry_getvalue)},
    {"getvalues", as_method(dictionary_entry_getvalues)},
};

// Takes an untyped pointer so that the hash table code can ask an entry for its key without
// knowing the entry type.
t_symbol *entry_key(const void *entry)
{
    return static_cast<const t_dictionary_entry *>(entry)->e_key;
}

void make_classes()
{
    // Installed before the classes exist, hence before new_dictionary can build a deferred table
    // over an entry list.
    vyl::hashtab_detail::set_deferred_key(entry_key);
    s_dictionary_class =
        container_class_new("dictionary", as_method(dictionary_new), as_method(dictionary_free),
                            sizeof(t_dictionary), k_dictionary_methods, std::size(k_dictionary_methods));
    s_entry_class =
        container_class_new("dictionary_entry", as_method(dictionary_entry_new), as_method(dictionary_entry_free),
                            sizeof(t_dictionary_entry), k_entry_methods, std::size(k_entry_methods));
    for (t_class *c : {s_dictionary_class, s_entry_class})
        if (c)
            class_register(_sym_(nobox), c);
    // Only the interning matters here; the returned symbols are dropped.
    for (const char *name : {"atomarray", "dictionary", "dictionary_instances", "prototype", "getatoms",
                             "copyatoms", "getptr", "string", "attr_offset_array"})
        gensym(name);
}

// The dictionary's mutex, made at its first use: most dictionaries (those
// read from files, for one) are never locked at all.  Two threads making it
// at once keep the one installed first.
t_systhread_mutex mutex_of(t_dictionary *d)
{
    // The acquire load pairs with the release half of the exchange below, so a thread that sees
    // the pointer also sees a finished mutex.
    if (void *m = __atomic_load_n(&d->d_lock, __ATOMIC_ACQUIRE))
        return static_cast<t_systhread_mutex>(m);
    t_systhread_mutex made = nullptr;
    // Recursive because a thread often locks a dictionary it already holds, for instance when it
    // calls dictionary_clear inside a transaction.
    if (systhread_mutex_new(&made, SYSTHREAD_MUTEX_RECURSIVE) || !made)
        return nullptr;
    void *expected = nullptr;
    // If threads A and B both get here and A installs first, B's exchange fails and leaves A's
    // mutex in expected; B then frees its own and returns A's.
    if (__atomic_compare_exchange_n(&d->d_lock, &expected, static_cast<void *>(made), false, __ATOMIC_ACQ_REL,
                                    __ATOMIC_ACQUIRE))
        return made;
    systhread_mutex_free(made);
    return static_cast<t_systhread_mutex>(expected);
}

} // namespace

namespace vyl::dictionary_detail {

// held_ also records whether there is anything to give back: it stays null when no mutex could be
// had.
void Lock::take(t_dictionary *d)
{
    held_ = mutex_of(d);
    if (held_)
        systhread_mutex_lock(held_);
}

void Lock::give_back()
{
    systhread_mutex_unlock(held_);
    held_ = nullptr;
}

// std::less orders unrelated pointers consistently, which the built-in operator does not promise.
// Dictionaries at 0x2000 and 0x1000 give 0x1000 as first_ whichever way they are passed. For a ==
// b both members name the same dictionary.
PairLock::PairLock(t_dictionary *a, t_dictionary *b)
    : first_(std::less<t_dictionary *>()(a, b) ? a : b), second_(std::less<t_dictionary *>()(a, b) ? b : a)
{
}

bool is_dictionary(const t_object *o)
{
    return is_object_of(o, s_dictionary_class);
}

// Overwrites both pointers, so earlier contents must have been released. On failure the part that
// was made stays in d for release_contents to take down.
bool make_contents(t_dictionary *d, long slots)
{
    // The mode comes from d_locking, which therefore has to be set before this call.
    const bool readonly = !d->d_locking;
    d->d_entries = linklist_new_readonly(readonly);
    // The list is made first because the table is built over it.
    d->d_table = vyl::hashtab_detail::table_new_deferred(slots, d->d_entries);
    if (!d->d_table || !d->d_entries)
        return false;
    // A fresh table has no buckets yet to switch: the mode alone is set.
    d->d_table->readonly = readonly ? 1 : 0;
    return true;
}

void release_contents(t_dictionary *d)
{
    // The index goes first, while the table and entries are still in place. Both pointers are then
    // cleared before anything is freed, so d never points at freed contents.
    index_release(d);
    t_hashtab *table = d->d_table;
    t_linklist *entries = d->d_entries;
    d->d_table = nullptr;
    d->d_entries = nullptr;
    // hashtab_chuck drops the table without freeing what it refers to; the entries go once, with
    // the list.
    if (table)
        hashtab_chuck(table);
    if (entries)
        release_object(reinterpret_cast<t_object *>(entries));
}

} // namespace vyl::dictionary_detail

void dictionary_initclass(void)
{
    // Every new dictionary and entry comes here: once the classes exist,
    // one load answers instead of the once-call.
    static std::atomic<bool> made{false};
    // Pairs with the release store below, so a thread that skips the once-call still sees both
    // class pointers.
    if (made.load(std::memory_order_acquire))
        return;
    std::call_once(s_classes_made, make_classes);
    made.store(true, std::memory_order_release);
}

t_class *dictionary_getclass(void)
{
    // Does not make the class itself: the result is null until dictionary_initclass has run.
    return s_dictionary_class;
}

t_class *dictionary_entry_getclass(void)
{
    return s_entry_class;
}

t_dictionary *dictionary_new(void)
{
    return dictionary_new_hashsize(DICTIONARY_DEFAULT_SLOTS);
}

namespace {

t_dictionary *new_dictionary(long slots, bool locking)
{
    dictionary_initclass();
    auto *d = static_cast<t_dictionary *>(object_alloc(s_dictionary_class));
    if (!d)
        return nullptr;
    // The class leaves instances uncleared: every field is set here.
    d->d_table = nullptr;
    d->d_entries = nullptr;
    d->d_lock = nullptr;
    // Must precede make_contents, which reads it to choose the mode of the list and table.
    d->d_locking = locking ? 1 : 0;
    if (!make_contents(d, slots)) {
        // May be reached with only a list or only a table made; the fields set above let
        // release_contents tell which exists.
        object_free(d);
        return nullptr;
    }
    return d;
}

} // namespace

t_dictionary *dictionary_new_hashsize(long slots)
{
    return new_dictionary(slots, true);
}

t_dictionary *dictionary_new_readonly(long slots)
{
    return new_dictionary(slots, false);
}

void dictionary_free(t_dictionary *d)
{
    if (!d)
        return;
    {
        // The inner scope ends the lock before the mutex is destroyed below, since a mutex must
        // not be freed while held.
        Lock lock(d);
        release_contents(d);
    }
    if (d->d_lock)
        systhread_mutex_free(static_cast<t_systhread_mutex>(d->d_lock));
    d->d_lock = nullptr;
}

t_kernel_err dictionary_clear(t_dictionary *d)
{
    if (!d)
        return -1;
    Lock lock(d);
    // Release and rebuild happen under one lock, so another thread that locks never finds the
    // dictionary without contents in between. The slot count returns to the default whatever it
    // was before, while the read-only mode survives through d_locking.
    release_contents(d);
    return make_contents(d, DICTIONARY_DEFAULT_SLOTS) ? 0 : -1;
}

t_kernel_err dictionary_readonly(t_dictionary *d, long flag)
{
    if (!d)
        return -1;
    Lock lock(d, true);
    hashtab_readonly(d->d_table, flag ? 1 : 0);
    linklist_readonly(d->d_entries, flag ? 1 : 0);
    // d_locking is the inverse of the flag: read-only 1 stores 0. It changes last, after table and
    // list have switched, and a later dictionary_clear rebuilds in this mode.
    d->d_locking = flag ? 0 : 1;
    return 0;
}

t_kernel_err dictionary_transaction_lock(t_dictionary *d)
{
    // Goes straight to the mutex whatever d_locking says, making it if needed. Each successful
    // call needs one dictionary_transaction_unlock from the same thread; after -1 nothing is held.
    t_systhread_mutex m = d ? mutex_of(d) : nullptr;
    return m && systhread_mutex_lock(m) == 0 ? 0 : -1;
}

t_kernel_err dictionary_transaction_unlock(t_dictionary *d)
{
    // Only loads the mutex and never makes one: a dictionary that was never locked has nothing to
    // unlock and gives -1.
    t_systhread_mutex m = d ? static_cast<t_systhread_mutex>(__atomic_load_n(&d->d_lock, __ATOMIC_ACQUIRE)) : nullptr;
    return m && systhread_mutex_unlock(m) == 0 ? 0 : -1;
}

t_dictionary *dictionary_prototypefromclass(t_class *c)
{
    if (!c)
        return nullptr;
    // Two threads asking at once must not both make one.
    static std::mutex making;
    // Held across lookup and store together, so the second of two callers finds the first one's
    // dictionary.
    std::lock_guard<std::mutex> hold(making);
    t_object *found = class_extra_lookup(c, _sym_(prototype));
    // An object of another class stored under this name is not returned; a new dictionary is made
    // and stored instead.
    if (is_dictionary(found))
        return reinterpret_cast<t_dictionary *>(found);
    t_dictionary *made = dictionary_new_readonly(DICTIONARY_DEFAULT_SLOTS);
    if (!made)
        return nullptr;
    // Once stored, the dictionary is shared by later calls for the same class, so callers must not
    // free it. If storing fails, nothing refers to it and it is freed here.
    if (class_extra_store(c, _sym_(prototype), reinterpret_cast<t_object *>(made)) != 0) {
        object_free(made);
        return nullptr;
    }
    return made;
}

long atom_isdictionary(const t_atom *a)
{
    // The type is checked before the object member of the union is read, since for a number or
    // symbol those bits are no object pointer.
    return a && a->a_type == ATOMTYPE_OBJ && is_dictionary(a->a_w.w_obj) ? 1 : 0;
}
