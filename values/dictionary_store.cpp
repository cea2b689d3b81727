/*
 * Storing into a dictionary.  Every store ends in dictionary_appendatom_flags:
 * a new key is appended to the entry list, an existing key keeps its entry
 * and place and only its value changes.  The other append calls wrap their
 * values first: lists into atom arrays, text into string objects, attribute
 * values into owned copies.
 */
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/values_hooks.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/string_object.h"
#include "vyl/internal/symbol.h"

#include "dictionary_internal.h"
#include "vyl/internal/hashtab_buckets.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/linklist_elements.h"

using namespace vyl::dictionary_detail;

namespace {

t_kernel_err store_object(t_dictionary *d, t_symbol *key, void *o, t_atom_long flags)
{
    t_atom a;
    atom_setobj(&a, o);
    return dictionary_appendatom_flags(d, key, &a, flags);
}

// The value to store and its entry flags: with the copy flag an object is
// cloned, and an object that cannot be is stored as a reference, never
// owned by two holders.
void prepare_value(const t_atom *in, t_atom_long flags, t_atom *value, t_atom_long *entryflags)
{
    *value = *in;
    *entryflags = flags;
    if (flags != DICTIONARY_FLAG_CLONED || in->a_type != ATOMTYPE_OBJ || !in->a_w.w_obj)
        return;
    if (void *copy = object_clone(in->a_w.w_obj)) {
        atom_setobj(value, copy);
        return;
    }
    t_symbol *cls = object_classname(in->a_w.w_obj);
    cpost("dictionary_appendatom_flags: non-clonable object; class is %s", cls ? cls->s_name : "<NULL>");
    *entryflags = OBJ_FLAG_REF;
}

// Frees an entry that could not be stored, leaving its value to the caller.
void discard_entry(t_dictionary_entry *entry)
{
    entry->e_flags = OBJ_FLAG_REF;
    object_free(entry);
}

// What a new entry is made of, while the table holds its bucket for it.
struct NewEntry {
    t_symbol *key;
    const t_atom *value;
    t_atom_long flags;
};

t_object *make_entry(void *arg)
{
    const auto *n = static_cast<const NewEntry *>(arg);
    t_dictionary_entry *entry = dictionary_entry_new(n->key, n->value);
    if (entry)
        entry->e_flags = n->flags;
    return reinterpret_cast<t_object *>(entry);
}

// Appends the element of a new entry to the list of a dictionary whose
// table waits and, once the list holds more than kListedMost entries or an
// index exists, to the index; answers the index (null while there is none).
void *list_entry(t_dictionary *d, t_llelem *e, t_dictionary_entry *entry, void *index)
{
    if (vyl::linklist_detail::append_nolock(d->d_entries, e) <= kListedMost && !index)
        return nullptr;
    index_store(d, entry);
    return index_of(d);
}

// Appends a new entry to the list of a dictionary whose table waits, and
// to its index, under the list's lock, which the table's fill takes too;
// 1 when the table was filled meanwhile (nothing appended), -1 when the
// element cannot be made.
int append_waiting(t_dictionary *d, t_dictionary_entry *entry)
{
    using namespace vyl::linklist_detail;
    t_llelem *e = element_new(entry);
    if (!e)
        return -1;
    {
        Guard guard(d->d_entries, Mode::write);
        if (!waits(d)) {
            guard.release();
            element_free(e);
            return 1;
        }
        list_entry(d, e, entry, index_of(d));
    }
    vyl::hashtab_detail::notify_key(d->d_table, _sym_(hashtab_entry_new), entry->e_key, OBJ_FLAG_OBJ);
    return 0;
}

// find_or_append of a dictionary whose table waits: its own index or list
// answers, and a new entry goes only into the list; 1 when the table was
// filled meanwhile and must be asked instead.
int find_or_append_waiting(t_dictionary *d, NewEntry &n, t_dictionary_entry **entry, bool *made)
{
    if ((*entry = waiting_entry(d, n.key)))
        return 0;
    *entry = reinterpret_cast<t_dictionary_entry *>(make_entry(&n));
    const int appended = *entry ? append_waiting(d, *entry) : -1;
    if (appended == 0)
        *made = true;
    else if (*entry)
        discard_entry(*entry);
    return appended;
}

// find_or_append of an unshared dictionary, without clients, whose table
// waits: nothing can fill the table meanwhile, so the entry goes into the
// list without a lock or a notice.  The caller keeps the dictionary's
// index (index_of) in *index from one key to the next; with known_new it
// knows the key is not in the dictionary, which is then not searched.
t_kernel_err find_or_list(t_dictionary *d, t_symbol *key, const t_atom *value, void **index,
                          t_dictionary_entry **entry, bool *made, bool known_new)
{
    if (!known_new && (*entry = *index ? indexed_entry(d, *index, key) : listed_entry(d, key)))
        return 0;
    *entry = dictionary_entry_new(key, value);
    if (!*entry)
        return -1;
    t_llelem *e = vyl::linklist_detail::element_new(*entry);
    if (!e) {
        discard_entry(*entry);
        return -1;
    }
    *index = list_entry(d, e, *entry, *index);
    *made = true;
    return 0;
}

// Whether key is one of the first n keys of the key and value pairs.
bool among_keys(const t_atom *pairs, t_atom_long n, const t_symbol *key)
{
    for (t_atom_long i = 0; i < n; ++i)
        if (pairs[2 * i].a_w.w_sym == key)
            return true;
    return false;
}

// The key's entry, or a new one at the end of the list and, once the table
// is filled, in the table (*made); the caller holds the lock, or is the
// only thread that can reach the dictionary (unshared).  One search does
// both.
t_kernel_err find_or_append(t_dictionary *d, t_symbol *key, const t_atom *value, t_atom_long flags,
                            t_dictionary_entry **entry, bool *made, bool unshared = false)
{
    using namespace vyl::hashtab_detail;
    NewEntry n{key, value, flags};
    if (waits(d))
        if (const int waited = find_or_append_waiting(d, n, entry, made); waited <= 0)
            return waited;
    index_settle(d);
    t_object *found = nullptr;
    const t_kernel_err err = unshared ? find_or_store_unshared(d->d_table, key, OBJ_FLAG_OBJ, make_entry, &n, &found, made)
                                      : find_or_store(d->d_table, key, OBJ_FLAG_OBJ, make_entry, &n, &found, made);
    if (err != 0)
        return -1;
    *entry = reinterpret_cast<t_dictionary_entry *>(found);
    if (*made && linklist_append(d->d_entries, found) < 0) {
        hashtab_chuckkey(d->d_table, key);
        discard_entry(*entry);
        return -1;
    }
    return 0;
}

bool attribute_is_offset_array(t_object *attr)
{
    static t_symbol *const name = gensym("attr_offset_array");
    return object_classname(attr) == name;
}

} // namespace

namespace vyl::dictionary_detail {

void notify_replaced(t_dictionary *d, t_symbol *key)
{
    using namespace vyl::hashtab_detail;
    // Without clients there is nobody to tell, and asking a waiting table
    // for the key's flags would fill it: its entries' flags are the
    // dictionary's own.
    t_hashtab *table = d->d_table;
    if (!table || !table->ob.o_inlet)
        return;
    const t_atom_long flags = is_deferred(table) ? t_atom_long{OBJ_FLAG_OBJ} : hashtab_getkeyflags(table, key);
    notify_key(table, _sym_(hashtab_entry_new), key, flags);
}

} // namespace vyl::dictionary_detail

t_kernel_err dictionary_appendatom_flags(t_dictionary *d, t_symbol *key, const t_atom *atom, t_atom_long flags)
{
    if (!d || !key || !atom)
        return -1;
    t_atom value;
    t_atom_long entryflags;
    prepare_value(atom, flags, &value, &entryflags);
    Lock lock(d);
    t_dictionary_entry *entry = nullptr;
    bool made = false;
    if (find_or_append(d, key, &value, entryflags, &entry, &made) != 0) {
        if (value.a_w.w_obj != atom->a_w.w_obj)
            object_free(value.a_w.w_obj); // the clone made for this store
        return -1;
    }
    if (made)
        return 0;
    dictionary_entry_freevalue(entry);
    entry->e_value = value;
    entry->e_flags = entryflags;
    lock.release();
    notify_replaced(d, key);
    return 0;
}

t_atom_long dictionary_fill_unshared(t_dictionary *d, const t_atom *pairs, t_atom_long count)
{
    if (!d || d->d_locking || !d->d_table || d->d_table->ob.o_inlet)
        return 0;
    const bool listed = waits(d);
    void *index = listed ? index_of(d) : nullptr;
    // An empty dictionary holds, of its first keys, only those stored
    // before: looking among the pairs, which lie side by side, is quicker
    // than walking the entries.
    const bool empty = listed && !index && !d->d_entries->l_head;
    t_atom_long stored = 0;
    for (; stored < count; ++stored) {
        t_symbol *key = pairs[2 * stored].a_w.w_sym;
        const t_atom *value = &pairs[2 * stored + 1];
        t_dictionary_entry *entry = nullptr;
        bool made = false;
        const bool known_new = empty && stored < kListedMost && !among_keys(pairs, stored, key);
        if (!key || (listed ? find_or_list(d, key, value, &index, &entry, &made, known_new)
                            : find_or_append(d, key, value, 0, &entry, &made, true)) != 0)
            break;
        if (!made) {
            dictionary_entry_freevalue(entry);
            entry->e_value = *value;
            entry->e_flags = 0;
        }
    }
    if (!listed)
        vyl::hashtab_detail::grow_if_crowded(d->d_table);
    return stored;
}

t_kernel_err dictionary_appendatom(t_dictionary *d, t_symbol *key, const t_atom *value)
{
    return dictionary_appendatom_flags(d, key, value, 0);
}

t_kernel_err dictionary_appendlong(t_dictionary *d, t_symbol *key, t_atom_long value)
{
    t_atom a;
    atom_setlong(&a, value);
    return dictionary_appendatom_flags(d, key, &a, 0);
}

t_kernel_err dictionary_appendfloat(t_dictionary *d, t_symbol *key, double value)
{
    t_atom a;
    atom_setfloat(&a, value);
    return dictionary_appendatom_flags(d, key, &a, 0);
}

t_kernel_err dictionary_appendsym(t_dictionary *d, t_symbol *key, t_symbol *value)
{
    t_atom a;
    atom_setsym(&a, value);
    return dictionary_appendatom_flags(d, key, &a, 0);
}

t_kernel_err dictionary_appendobject(t_dictionary *d, t_symbol *key, t_object *value)
{
    return store_object(d, key, value, 0);
}

t_kernel_err dictionary_appendobject_flags(t_dictionary *d, t_symbol *key, t_object *value, t_atom_long flags)
{
    return store_object(d, key, value, flags);
}

t_kernel_err dictionary_appendatomarray(t_dictionary *d, t_symbol *key, t_object *array)
{
    if (!is_atomarray(array))
        return -1;
    return store_object(d, key, array, 0);
}

t_kernel_err dictionary_appenddictionary(t_dictionary *d, t_symbol *key, t_object *sub)
{
    if (!is_dictionary(sub))
        return -1;
    return store_object(d, key, sub, 0);
}

t_kernel_err dictionary_appendatoms(t_dictionary *d, t_symbol *key, long count, const t_atom *atoms)
{
    return dictionary_appendatoms_flags(d, key, count, atoms, 0);
}

t_kernel_err dictionary_appendatoms_flags(t_dictionary *d, t_symbol *key, long count, const t_atom *atoms,
                                          t_atom_long flags)
{
    if (!d || !key || count < 0 || (count > 0 && !atoms))
        return -1;
    long copied = 0;
    t_atom *copy = nullptr;
    t_kernel_err err = flags == DICTIONARY_FLAG_CLONED ? cloneatoms(count, atoms, &copied, &copy)
                                                        : copyatoms(count, atoms, &copied, &copy);
    if (err != 0 && count > 0)
        return -1;
    t_atomarray *array = atomarray_new(copied, copy);
    sysmem_freeptr(copy);
    if (!array)
        return -1;
    if (!(flags & (OBJ_FLAG_REF | OBJ_FLAG_DATA)))
        atomarray_flags(array, ATOMARRAY_FLAG_FREECHILDREN);
    err = dictionary_appendatomarray(d, key, reinterpret_cast<t_object *>(array));
    if (err != 0)
        object_free(array);
    return err;
}

t_kernel_err dictionary_appendbinbuf(t_dictionary *d, t_symbol *key, void *binbuf)
{
    const t_values_hooks &h = g_values_hooks;
    long count = binbuf && h.binbuf_countatoms ? h.binbuf_countatoms(binbuf) : 0;
    if (!d || !key || count <= 0)
        return -1;
    auto *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * static_cast<size_t>(count)));
    if (!atoms)
        return -1;
    long typeindex = 0, valueoffset = 0, read = 0;
    while (read < count && h.binbuf_getatom(binbuf, &typeindex, &valueoffset, &atoms[read]) == 0)
        ++read;
    t_kernel_err err = dictionary_appendatoms_flags(d, key, read, atoms, 0);
    sysmem_freeptr(atoms);
    return err;
}

t_kernel_err dictionary_appendstring(t_dictionary *d, t_symbol *key, const char *text)
{
    if (!d || !key || !text)
        return -1;
    auto *s = string_new(text);
    if (!s)
        return -1;
    t_kernel_err err = store_object(d, key, s, 0);
    if (err != 0)
        object_free(s);
    return err;
}

t_kernel_err dictionary_appendattribute(t_dictionary *d, t_symbol *key, t_symbol *attrname, t_object *obj)
{
    return dictionary_appendattribute_frozen(d, key, attrname, 0, obj);
}

t_kernel_err dictionary_appendattribute_frozen(t_dictionary *d, t_symbol *key, t_symbol *attrname, long frozen,
                                               t_object *obj)
{
    if (!d || !key || !attrname || !obj)
        return -1;
    t_object *attr = object_attr_get(obj, attrname);
    if (!attr)
        return -1;
    long count = 0;
    t_atom *atoms = nullptr;
    t_kernel_err err = frozen ? object_attr_getvalueof_frozen(obj, attrname, 0, &count, &atoms)
                              : object_attr_getvalueof(obj, attrname, &count, &atoms);
    if (err == 0)
        dictionary_appendattribute_value(d, key, attr, count, atoms);
    sysmem_freeptr(atoms);
    return err;
}

void dictionary_appendattribute_value(t_dictionary *d, t_symbol *key, t_object *attr, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return;
    if (count == 1 && !attribute_is_offset_array(attr))
        dictionary_appendatom_flags(d, key, atoms, DICTIONARY_FLAG_CLONED);
    else
        dictionary_appendatoms_flags(d, key, count, atoms, DICTIONARY_FLAG_CLONED);
}
