/*
 * The attributes changed recently: box attributes in one list of 4 names,
 * any other attribute in a list of 10 names for its object's class, each
 * newest first.  The lists last as long as the application and are kept
 * from one run to the next in "inspector_recent.vylpref" beside the
 * preferences, read when the preferences are and written whenever they
 * are saved.  A file from elsewhere may hold anything: only names count.
 */
#include <cstring>

#include "vyl/dictionary.h"
#include "vyl/hashtab.h"
#include "vyl/internal/attr_query.h"
#include "vyl/internal/jinspector.h"
#include "vyl/internal/symfifo.h"
#include "vyl/internal/types.h"
#include "vyl/memory.h"
#include "vyl/object.h"
#include "vyl/preferences.h"
#include "vyl/quittask.h"
#include "vyl/symbol.h"

namespace {

// Keeps the recent names in one Lists record, built at first use and emptied by a quit task.
// Lookups by class go through list_of, where a null class name stands for the box list.
// jinspector_addrecent and the dictionary reader let it make a missing class list, while the
// getters only look. Saving flattens the lists into a dictionary with one key per class, and
// loading feeds such a dictionary back through list_of.
constexpr long k_box_room = 4;
constexpr long k_class_room = 10;
constexpr const char *k_file = "inspector_recent.vylpref";

struct Lists {
    t_fifo *boxattrs = nullptr;
    t_hashtab *classes = nullptr; // class name -> t_fifo (owned)
};

void free_lists(void *);

Lists &lists()
{
    static Lists made = [] {
        Lists l;
        l.boxattrs = fifo_new(k_box_room);
        l.classes = hashtab_new(0);
        // Installed inside the static's initializer, so the task is registered once and only when
        // the lists exist.
        quittask_install(as_method(free_lists), nullptr);
        return l;
    }();
    return made;
}

void free_lists(void *)
{
    Lists &l = lists();
    if (l.boxattrs)
        object_free(l.boxattrs);
    if (l.classes)
        object_free(l.classes);
    // The record outlives its objects. With both pointers null, list_of returns null from here on
    // instead of a freed list.
    l.boxattrs = nullptr;
    l.classes = nullptr;
}

t_symbol *boxattr_key()
{
    return gensym("jboxattr");
}

// A null classname gives the box list whatever make says. An unknown class gives null unless make
// is set; then the new list is stored first, so the next call finds the same one. If fifo_new
// fails, nothing is stored and null is returned.
t_fifo *list_of(t_symbol *classname, bool make)
{
    Lists &l = lists();
    if (!classname)
        return l.boxattrs;
    t_object *found = nullptr;
    if (!l.classes)
        return nullptr;
    // The table holds the object header stored below as &made->f_ob, so this cast needs f_ob to
    // stay at the start of t_fifo.
    if (hashtab_lookup(l.classes, classname, &found) == KERNEL_ERR_NONE)
        return reinterpret_cast<t_fifo *>(found);
    if (!make)
        return nullptr;
    t_fifo *made = fifo_new(k_class_room);
    if (made)
        hashtab_store(l.classes, classname, &made->f_ob);
    return made;
}

/* Names newest first in the file: added oldest first, so the newest end
   in front and the oldest beyond the room drop out. */
void fill_from(t_fifo *list, long count, t_atom *atoms)
{
    if (list)
        fifo_symbols_fromatoms(list, count, atoms, FIFO_FROMATOMS_UNIQUE);
}

// Tested before list_of may make a list, so a key holding only numbers, such as 1 2.5, leaves no
// empty class list behind.
bool has_names(long count, t_atom *atoms)
{
    for (long i = 0; i < count; ++i)
        if (atom_gettype(atoms + i) == ATOMTYPE_SYM)
            return true;
    return false;
}

void append_list(t_dictionary *d, t_symbol *key, t_fifo *list)
{
    long count = 0;
    t_atom *atoms = nullptr;
    // An empty list writes no key at all.
    if (fifo_symbols_toatoms_newestfirst(list, &count, &atoms) == KERNEL_ERR_NONE && count > 0)
        dictionary_appendatoms(d, key, count, atoms);
    sysmem_freeptr(atoms);
}

} // namespace

void jinspector_addrecent(t_object *o, t_symbol *attrname, long boxattr)
{
    if (!o || !attrname || !object_attr_inspectable(o, attrname))
        return;
    if (t_fifo *list = list_of(boxattr ? nullptr : object_classname(o), true))
        fifo_add_unique(list, attrname);
}

void jinspector_recent_fromdictionary(t_dictionary *d)
{
    if (!d)
        return;
    long count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(d, &count, &keys) != KERNEL_ERR_NONE)
        return;
    for (long i = 0; i < count; ++i) {
        long n = 0;
        t_atom *atoms = nullptr;
        if (!keys[i] || dictionary_getatoms(d, keys[i], &n, &atoms) != KERNEL_ERR_NONE || !has_names(n, atoms))
            continue;
        // The box key is turned into the null that list_of expects; any other key is taken as a
        // class name.
        fill_from(list_of(keys[i] == boxattr_key() ? nullptr : keys[i], true), n, atoms);
    }
    dictionary_freekeys(d, count, keys);
}

t_dictionary *jinspector_recent_todictionary(void)
{
    t_dictionary *d = dictionary_new();
    Lists &l = lists();
    if (!d || !l.classes)
        return d;
    append_list(d, boxattr_key(), l.boxattrs);
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    hashtab_getkeys(l.classes, &count, &keys);
    // A class named like the box key would write a second list under that key, so it is left out.
    for (t_atom_long i = 0; i < count; ++i)
        if (keys[i] != boxattr_key())
            append_list(d, keys[i], list_of(keys[i], false));
    sysmem_freeptr(keys);
    return d;
}

void jinspector_loadrecent(short path)
{
    t_dictionary *d = nullptr;
    if (dictionary_read(k_file, path, &d) == KERNEL_ERR_NONE && d)
        jinspector_recent_fromdictionary(d);
    // Tested apart from the result, so a dictionary handed back along with an error is released
    // too.
    if (d)
        object_free(d);
}

void jinspector_saverecent(short path)
{
    t_dictionary *d = jinspector_recent_todictionary();
    if (!d)
        return;
    dictionary_write(d, k_file, path);
    object_free(d);
}

void jinspector_recent_prefs(long event, short path)
{
    if (event == PREFERENCES_EVENT_LOADED)
        jinspector_loadrecent(path);
    else if (event == PREFERENCES_EVENT_SAVED)
        jinspector_saverecent(path);
}

void jinspector_recent_get(t_symbol *classname, long *count, t_symbol ***names)
{
    *count = 0;
    *names = nullptr;
    void **items = nullptr;
    t_fifo *list = list_of(classname, false);
    if (list && fifo_getall_newestfirst(list, count, &items) == KERNEL_ERR_NONE)
        *names = reinterpret_cast<t_symbol **>(items);
    // Without names the count is forced back to 0, even if the failed call has changed it.
    if (!*names)
        *count = 0;
}

long jinspector_recent_contains(t_symbol *classname, t_symbol *attrname)
{
    t_fifo *list = list_of(classname, false);
    return list && fifo_contains(list, attrname);
}

void jinspector_recent_clear(void)
{
    Lists &l = lists();
    fifo_clear(l.boxattrs);
    // The table itself stays, so list_of can make class lists again afterwards.
    if (l.classes)
        hashtab_clear(l.classes);
}
