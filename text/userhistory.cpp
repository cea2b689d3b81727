/*
 * The typed-text history (userhistory.h): per box class a list of
 * "historyentry" objects, newest first, each text at most once, dated by
 * the class's use counter; read from "userhistory.vylpref" in the
 * preferences folder at the first use and written back at shutdown.
 */
#include "vyl/internal/userhistory.h"

#include <cstring>
#include <vector>

#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/preferences.h"

namespace {

constexpr const char *k_file = "userhistory.vylpref";

// The object header must stay the first member, because entries are cast between t_object and this
// type in both directions.
struct t_historyentry {
    t_object ob;
    t_symbol *text;
    t_symbol *kind;
    t_symbol *othertext; /* the empty symbol when there is none */
    t_atom_long date;    /* the class's use counter when made: larger is newer */
};

t_class *s_entry_class = nullptr;
t_hashtab *s_classes = nullptr;  /* class name -> list of entries, newest first */
t_hashtab *s_counters = nullptr; /* class name -> its use counter */
// Set before the file is read, so a missing or unreadable file is not tried again until
// userhistory_clear resets it.
bool s_restored = false;

// Entries pass their symbols through here, so other code can read s_name of an entry's symbols
// without a null check.
t_symbol *or_empty(t_symbol *s)
{
    return s ? s : gensym("");
}

// Null when the tables are not made yet or the class has no list; it never creates one.
t_linklist *list_of(t_symbol *classname)
{
    t_object *list = nullptr;
    return s_classes && hashtab_lookup(s_classes, classname, &list) == KERNEL_ERR_NONE
               ? reinterpret_cast<t_linklist *>(list)
               : nullptr;
}

/* The entries of a list in order (one walk, not one per index). */
std::vector<t_historyentry *> entries_of(t_linklist *list)
{
    // A null list gives an empty vector. The pointers still belong to the list and hold only while
    // it is left unchanged.
    std::vector<t_historyentry *> out(size_t(list ? linklist_getsize(list) : 0));
    if (!out.empty())
        linklist_makearray(list, reinterpret_cast<void **>(out.data()), t_atom_long(out.size()));
    return out;
}

// Symbols with equal text are one and the same pointer, so comparing pointers compares texts, case
// included.
long same_text(void *entry, void *text)
{
    return static_cast<t_historyentry *>(entry)->text == static_cast<t_symbol *>(text);
}

/* ---- Entries ---- */

void historyentry_initclass(void)
{
    if (s_entry_class)
        return;
    t_class *c = class_new("historyentry", nullptr, nullptr, sizeof(t_historyentry), nullptr, 0);
    class_register(_sym_(nobox), c);
    s_entry_class = c;
}

// Null when allocation fails. The result has no owner until a caller puts it into a list.
t_object *historyentry_new(t_symbol *text, t_symbol *kind, t_symbol *othertext, t_atom_long date)
{
    auto *x = static_cast<t_historyentry *>(object_alloc(s_entry_class));
    if (!x)
        return nullptr;
    x->text = or_empty(text);
    x->kind = or_empty(kind);
    x->othertext = or_empty(othertext);
    x->date = date;
    return &x->ob;
}

/* The entry as a file's dictionary: kind, othertext (only when not empty),
   date, text. */
void historyentry_appendtodictionary(t_object *entry, t_dictionary *d)
{
    auto *x = reinterpret_cast<t_historyentry *>(entry);
    dictionary_appendsym(d, gensym("kind"), x->kind);
    // Leaving the key out loses nothing: restore_class then finds no symbol and historyentry_new
    // puts the empty one back.
    if (x->othertext->s_name[0])
        dictionary_appendsym(d, gensym("othertext"), x->othertext);
    dictionary_appendlong(d, gensym("date"), x->date);
    dictionary_appendsym(d, gensym("text"), x->text);
}

/* ---- The tables ---- */

t_linklist *userhistory_new(t_symbol *classname)
{
    // Callers come here only after list_of found nothing, so a class's existing list is not
    // replaced.
    t_linklist *list = linklist_new();
    hashtab_store(s_classes, classname, reinterpret_cast<t_object *>(list));
    return list;
}

// A class without a counter starts from 0, so its first entry is dated 1. After three entries are
// restored the counter stands at 3 and the next one added is dated 4.
t_atom_long userhistory_classtime(t_symbol *classname)
{
    t_atom_long counter = 0;
    hashtab_lookuplong(s_counters, classname, &counter);
    hashtab_storelong(s_counters, classname, ++counter);
    return counter;
}

t_object *userhistory_searchforentry(t_linklist *list, t_symbol *text)
{
    void *found = nullptr;
    return linklist_findfirst(list, &found, same_text, text) >= 0 ? static_cast<t_object *>(found) : nullptr;
}

// A null part matches every text, and so does an empty one, since strstr finds it at the start.
// The match is case-sensitive and may lie anywhere in the text.
bool userhistory_searchtext(t_symbol *text, const char *part)
{
    return !part || std::strstr(text->s_name, part);
}

/* ---- The file ---- */

/* One class's array: its entries in order, dated n for the first of n down
   to 1 for the last, so the order survives and new dates continue above.
   Elements that are no entry dictionary are passed over. */
void restore_class(t_symbol *classname, t_atomarray *array)
{
    long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(array, &count, &atoms);
    // The dictionaries are gathered first because the newest date is their number: with four
    // elements of which one is no dictionary, the dates run 3, 2, 1.
    std::vector<t_dictionary *> entries;
    for (long k = 0; k < count; ++k)
        if (atom_isdictionary(atoms + k))
            entries.push_back(static_cast<t_dictionary *>(atom_getobj(atoms + k)));
    if (entries.empty())
        return;
    t_linklist *list = list_of(classname) ? list_of(classname) : userhistory_new(classname);
    t_atom_long date = t_atom_long(entries.size());
    for (t_dictionary *d : entries) {
        // Reset for each entry, so that a missing key cannot inherit the previous entry's symbol.
        // The date in the file is not read; position alone decides it.
        t_symbol *text = nullptr, *kind = nullptr, *other = nullptr;
        dictionary_getsym(d, gensym("text"), &text);
        dictionary_getsym(d, gensym("kind"), &kind);
        dictionary_getsym(d, gensym("othertext"), &other);
        linklist_append(list, historyentry_new(text, kind, other, date--));
    }
    // The counter takes the highest date just given, so the next entry added is newer than all the
    // restored ones.
    hashtab_storelong(s_counters, classname, t_atom_long(entries.size()));
}

void userhistory_restore(void)
{
    short path = 0;
    t_dictionary *file = nullptr;
    if (preferences_path("", 0, &path) != 0 || dictionary_read(k_file, path, &file) != KERNEL_ERR_NONE || !file)
        return;
    long count = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys_ordered(file, &count, &keys);
    for (long k = 0; k < count; ++k) {
        t_object *array = nullptr;
        if (dictionary_getatomarray(file, keys[k], &array) == KERNEL_ERR_NONE && array)
            restore_class(keys[k], reinterpret_cast<t_atomarray *>(array));
    }
    if (keys)
        dictionary_freekeys(file, count, keys);
    // The entries keep symbols, not pointers into the dictionary, so the whole file can go once
    // the lists are built.
    object_free(file);
}

} // namespace

// Can be called any number of times. The order matters: restoring allocates entries of the class
// and stores into both tables, so these must exist first.
void userhistory_init(void)
{
    historyentry_initclass();
    if (!s_classes)
        s_classes = hashtab_new(0);
    if (!s_counters)
        s_counters = hashtab_new(0);
    if (!s_restored) {
        s_restored = true;
        userhistory_restore();
    }
}

void userhistory_save(void)
{
    // With nothing recorded the file on disk is left as it is rather than overwritten with an
    // empty one.
    if (!s_classes || hashtab_getsize(s_classes) == 0)
        return;
    t_dictionary *file = dictionary_new();
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    hashtab_getkeys(s_classes, &count, &keys);
    for (t_atom_long k = 0; k < count; ++k) {
        const std::vector<t_historyentry *> listed = entries_of(list_of(keys[k]));
        std::vector<t_atom> entries(listed.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            t_dictionary *d = dictionary_new();
            historyentry_appendtodictionary(&listed[i]->ob, d);
            atom_setobj(&entries[i], d);
        }
        t_atomarray *array = atomarray_new(long(entries.size()), entries.data());
        // The flag makes the array the owner of its entry dictionaries, so freeing the file
        // dictionary at the end releases them too.
        atomarray_flags(array, ATOMARRAY_FLAG_FREECHILDREN);
        dictionary_appendatomarray(file, keys[k], reinterpret_cast<t_object *>(array));
    }
    if (keys)
        sysmem_freeptr(keys);
    short path = 0;
    if (preferences_path("", 1, &path) == 0)
        dictionary_write(file, k_file, path);
    object_free(file);
}

/* ---- Adding and searching ---- */

t_atom_long userhistory_add(t_symbol *classname, t_symbol *text, t_symbol *kind, t_symbol *othertext)
{
    // An empty text is never recorded; -1 tells the caller that nothing was added.
    if (!classname || !text || !text->s_name[0])
        return -1;
    userhistory_init();
    t_linklist *list = list_of(classname) ? list_of(classname) : userhistory_new(classname);
    // Taking out the earlier entry keeps each text single and moves a repeated one to the front:
    // adding a to c, b, a gives a, c, b.
    if (t_object *old = userhistory_searchforentry(list, text))
        linklist_deleteobject(list, old);
    t_object *entry = historyentry_new(text, kind, othertext, userhistory_classtime(classname));
    // Index 0 keeps the list newest first, the order in which saving writes it and restoring dates
    // it.
    return entry ? linklist_insertindex(list, entry, 0) : -1;
}

// Matches come back newest first in a block from sysmem_newptr that the caller must free. No
// match, no class name or no memory leaves a count of 0 and null records.
void userhistory_search(t_symbol *classname, const char *text, long *count, t_userhistory_record **records)
{
    if (!count || !records)
        return;
    *count = 0;
    *records = nullptr;
    if (!classname)
        return;
    userhistory_init();
    std::vector<t_userhistory_record> found;
    // The fields are copied out, so the records do not depend on the entries staying in the list.
    for (const t_historyentry *e : entries_of(list_of(classname)))
        if (userhistory_searchtext(e->text, text))
            found.push_back({e->text, e->kind, e->othertext, e->date});
    if (found.empty())
        return;
    *records = reinterpret_cast<t_userhistory_record *>(sysmem_newptr(long(found.size() * sizeof(t_userhistory_record))));
    if (!*records)
        return;
    std::memcpy(*records, found.data(), found.size() * sizeof(t_userhistory_record));
    *count = long(found.size());
}

// Resetting the flag makes the next use read the file again, so entries not saved before this call
// are lost. The entry class stays registered.
void userhistory_clear(void)
{
    if (s_classes)
        object_free(s_classes);
    if (s_counters)
        object_free(s_counters);
    s_classes = nullptr;
    s_counters = nullptr;
    s_restored = false;
}
