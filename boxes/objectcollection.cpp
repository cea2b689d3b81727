/*
 * Object collections: for each pair of class namespace and box kind, the
 * named lists of object texts the user made, newest first.  "recent" keeps
 * 20 entries, other lists ("favorite") any number.  The table of every
 * collection is the truth while the system runs; a change asks for a save
 * that copies all of them into the simple preferences under
 * "objectcollection", and start-up restores them from there.
 */
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/object.h"
#include "vyl/internal/objectcollection.h"
#include "vyl/internal/qelem.h"
#include "vyl/internal/simpleprefs.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

// Keeps the user's lists of object texts in one table of collections, whose key joins namespace
// and kind, and mirrors them in the preferences. A text added through objectcollection_addtext
// finds or makes its collection, goes to the front of the named list, and sets the collection's
// qelem if the list changed. The qelem then saves the whole table, not just that collection.
// Start-up runs the other way: objectcollection_initclass registers the class, then splits each
// stored key and refills the table through the same lookup.
struct t_objectcollection {
    t_object ob;
    t_dictionary *lists; /* list name -> atom array of symbols, newest first */
    t_qelem *save;
};

namespace {

constexpr long k_recent_limit = 20;

t_class *s_class = nullptr;
t_symbol *s_recent = nullptr;

// Orders the table by the text of the key and not by its address, so objectcollection_save writes
// the collections in the same order in every run.
struct ByName {
    bool operator()(const t_symbol *a, const t_symbol *b) const
    {
        return std::strcmp(a->s_name, b->s_name) < 0;
    }
};

/* Collections are never freed while the system runs; the table is never
   destroyed either, so they stay reachable to the end. */
std::map<t_symbol *, t_objectcollection *, ByName> &table()
{
    static auto *collections = new std::map<t_symbol *, t_objectcollection *, ByName>;
    return *collections;
}

// Joins the two names with a bar, a null name counting as empty: "box" and "newobj" give
// "box|newobj", null and "newobj" give "|newobj". objectcollection_parsekey undoes this, so the
// two must change together.
t_symbol *key_of(t_symbol *name_space, t_symbol *kind)
{
    char key[256];
    std::snprintf(key, sizeof key, "%s|%s", name_space ? name_space->s_name : "", kind ? kind->s_name : "");
    return gensym(key);
}

// Runs when the qelem fires. The collection it is given doesn't matter, since the save walks the
// whole table.
void save_soon(t_objectcollection *)
{
    objectcollection_save();
}

// Serves as the class's constructor and is also called directly by objectcollection_new. It
// doesn't enter the collection in the table; one made through the class alone is not found by
// lookup and not saved.
void *collection_alloc()
{
    auto *x = static_cast<t_objectcollection *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->lists = dictionary_new();
    x->save = qelem_new(x, as_method(save_soon));
    return x;
}

// Works on a copy, so put_first can reorder the atoms before it writes them back. A list without
// atoms gives an empty vector.
std::vector<t_atom> atoms_of(t_atomarray *list)
{
    long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(list, &count, &atoms);
    return std::vector<t_atom>(atoms, atoms + (atoms ? count : 0));
}

/* The text first, then the list without it, cut to the limit. */
void put_first(t_atomarray *list, t_symbol *text, long at, long limit)
{
    // The old place is erased before the insertion, which would shift it. With a, b, c and text c
    // at 2, the erase leaves a, b and the result is c, a, b. With at -1 nothing is erased, so a
    // new text in a full list of 20 makes 21 and the last, oldest one is cut. A limit of 0 means
    // no cut.
    std::vector<t_atom> atoms = atoms_of(list);
    if (at >= 0)
        atoms.erase(atoms.begin() + at);
    t_atom first;
    atom_setsym(&first, text);
    atoms.insert(atoms.begin(), first);
    // A list longer than the limit (a preferences file edited by hand) is
    // cut too, so it cannot grow past it.
    if (limit > 0 && static_cast<long>(atoms.size()) > limit)
        atoms.resize(static_cast<size_t>(limit));
    atomarray_setatoms(list, static_cast<long>(atoms.size()), atoms.data());
}

/* Each list of one stored collection, copied into the collection. */
void restore_lists(t_objectcollection *x, t_dictionary *stored)
{
    long count = 0;
    t_symbol **names = nullptr;
    if (dictionary_getkeys_ordered(stored, &count, &names) != KERNEL_ERR_NONE)
        return;
    for (long k = 0; k < count; ++k) {
        long n = 0;
        t_atom *atoms = nullptr;
        if (dictionary_getatoms(stored, names[k], &n, &atoms) == KERNEL_ERR_NONE)
            dictionary_appendatomarray(x->lists, names[k], reinterpret_cast<t_object *>(atomarray_new(n, atoms)));
    }
    dictionary_freekeys(stored, count, names);
}

} // namespace

// s_class and s_recent are set before the restore, because restoring makes collections through
// objectcollection_new, which calls back here and must return at once.
void objectcollection_initclass(void)
{
    if (s_class)
        return;
    s_class =
        class_new("objectcollection", as_method(collection_alloc), nullptr, sizeof(t_objectcollection), nullptr, 0);
    class_register(_sym_(nobox), s_class);
    s_recent = gensym("recent");
    gensym("favorite");
    objectcollection_restore();
}

// Enters the new collection under its key even if one is already there; objectcollection_lookup is
// the call that keeps an existing one.
t_objectcollection *objectcollection_new(t_symbol *name_space, t_symbol *kind)
{
    objectcollection_initclass();
    auto *x = static_cast<t_objectcollection *>(collection_alloc());
    if (x)
        table()[key_of(name_space, kind)] = x;
    return x;
}

// A miss makes the collection, so even a plain lookup adds an entry that the next save writes,
// with no lists in it.
t_objectcollection *objectcollection_lookup(t_symbol *name_space, t_symbol *kind)
{
    auto found = table().find(key_of(name_space, kind));
    return found != table().end() ? found->second : objectcollection_new(name_space, kind);
}

// Gives the collection's own array, not a copy: objectcollection_insert_limited changes it in
// place and doesn't append it again. Null means there is no such list yet.
t_atomarray *objectcollection_getlist(t_objectcollection *x, t_symbol *listname)
{
    t_object *list = nullptr;
    if (!x || dictionary_getobject(x->lists, listname, &list) != KERNEL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_atomarray *>(list);
}

long objectcollection_getindex(t_atomarray *list, t_symbol *text)
{
    if (!list || !text || text == _sym_(nothing))
        return -1;
    std::vector<t_atom> atoms = atoms_of(list);
    // Symbols are unique per name, so comparing addresses compares texts. Atoms of another type,
    // which a stored list may hold, are passed over but still count in the index.
    for (size_t k = 0; k < atoms.size(); ++k)
        if (atoms[k].a_type == ATOMTYPE_SYM && atom_getsym(&atoms[k]) == text)
            return static_cast<long>(k);
    return -1;
}

// Returns 1 only if the list changed, which is what makes objectcollection_addtext ask for a save.
// A text already at the front returns 0, so using the same object repeatedly causes no saves.
long objectcollection_insert_limited(t_objectcollection *x, t_symbol *listname, t_symbol *text)
{
    if (!x || !text || text == _sym_(nothing))
        return 0;
    t_atomarray *list = objectcollection_getlist(x, listname);
    if (!list) {
        t_atom first;
        atom_setsym(&first, text);
        dictionary_appendatomarray(x->lists, listname, reinterpret_cast<t_object *>(atomarray_new(1, &first)));
        return 1;
    }
    long at = objectcollection_getindex(list, text);
    if (at == 0)
        return 0;
    put_first(list, text, at, listname == s_recent ? k_recent_limit : 0);
    return 1;
}

void objectcollection_addtext(t_symbol *name_space, t_symbol *kind, t_symbol *listname, t_symbol *text)
{
    t_objectcollection *x = objectcollection_lookup(name_space, kind);
    if (x && objectcollection_insert_limited(x, listname, text))
        qelem_set(x->save);
}

// Records the class name alone, without arguments, and files it under the kind newobj whatever the
// object is.
void objectcollection_addobject(t_symbol *name_space, t_symbol *listname, t_object *object)
{
    if (object)
        objectcollection_addtext(name_space, _sym_(newobj), listname, object_classname(object));
}

// Splits at the first bar, so "a|b|c" gives "a" and "b|c". A key without a bar is an error, and
// the outputs stay untouched.
t_kernel_err objectcollection_parsekey(t_symbol *key, t_symbol **name_space, t_symbol **kind)
{
    const char *bar = key ? std::strchr(key->s_name, '|') : nullptr;
    if (!bar || !name_space || !kind)
        return KERNEL_ERR_GENERIC;
    *name_space = gensym(std::string(key->s_name, bar).c_str());
    *kind = gensym(bar + 1);
    return KERNEL_ERR_NONE;
}

void objectcollection_save(void)
{
    t_dictionary *prefs = simpleprefs_dictionary();
    if (!prefs)
        return;
    t_dictionary *all = dictionary_new();
    for (const auto &[key, x] : table()) {
        t_dictionary *copy = dictionary_new();
        long count = 0;
        t_symbol **names = nullptr;
        if (dictionary_getkeys_ordered(x->lists, &count, &names) == KERNEL_ERR_NONE) {
            for (long k = 0; k < count; ++k) {
                // Cloned because put_first edits the live list in place; the saved copy must not
                // change with it.
                auto *list = reinterpret_cast<t_object *>(objectcollection_getlist(x, names[k]));
                if (list)
                    dictionary_appendatomarray(copy, names[k], static_cast<t_object *>(object_clone(list)));
            }
            dictionary_freekeys(x->lists, count, names);
        }
        dictionary_appenddictionary(all, key, reinterpret_cast<t_object *>(copy));
    }
    dictionary_appenddictionary(prefs, gensym("objectcollection"), reinterpret_cast<t_object *>(all));
}

void objectcollection_restore(void)
{
    t_dictionary *prefs = simpleprefs_dictionary();
    t_object *found = nullptr;
    if (!prefs || dictionary_getdictionary(prefs, gensym("objectcollection"), &found) != KERNEL_ERR_NONE || !found)
        return;
    auto *stored = reinterpret_cast<t_dictionary *>(found);
    long count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(stored, &count, &keys) != KERNEL_ERR_NONE)
        return;
    for (long k = 0; k < count; ++k) {
        t_symbol *name_space = nullptr, *kind = nullptr;
        t_object *lists = nullptr;
        // An entry whose key has no bar or whose value is not a dictionary is skipped, and the
        // others are still restored.
        if (objectcollection_parsekey(keys[k], &name_space, &kind) != KERNEL_ERR_NONE ||
            dictionary_getdictionary(stored, keys[k], &lists) != KERNEL_ERR_NONE || !lists)
            continue;
        if (t_objectcollection *x = objectcollection_lookup(name_space, kind))
            restore_lists(x, reinterpret_cast<t_dictionary *>(lists));
    }
    dictionary_freekeys(stored, count, keys);
}
