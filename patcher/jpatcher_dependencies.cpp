/*
 * The files and folders a patcher's author declared it depends on: a list
 * of names with their file types ('fold' for a folder, 0 for any type),
 * kept in the patcher's extension record as name and type pairs and saved
 * under the document key "dependencies".  A document is outside input:
 * entries that are not dictionaries with a name are skipped.
 */
#include <vector>

#include "jpatcher_messages.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/jpatcher.h"

namespace {

t_symbol *sym_list()
{
    static t_symbol *const s = gensym("##dependencies##");
    return s;
}

/* The pairs of the list, or none before the first one is added. */
t_atomarray *list_of(t_object *patcher, bool make)
{
    t_object *found = nullptr;
    if (object_obex_lookup(patcher, sym_list(), &found) == KERNEL_ERR_NONE && found)
        return reinterpret_cast<t_atomarray *>(found);
    if (!make)
        return nullptr;
    t_atomarray *made = atomarray_new(0, nullptr);
    if (made)
        object_obex_store(patcher, sym_list(), reinterpret_cast<t_object *>(made));
    return made;
}

long pairs(t_object *patcher, t_atom **atoms)
{
    long count = 0;
    *atoms = nullptr;
    if (t_atomarray *list = list_of(patcher, false))
        atomarray_getatoms(list, &count, atoms);
    return count / 2;
}

} // namespace

long jpatcher_adddependency(t_object *patcher, t_symbol *name, t_fourcc type)
{
    if (!vyl::patcher::as_patcher(patcher) || !name)
        return -1;
    t_atom *atoms = nullptr;
    const long n = pairs(patcher, &atoms);
    for (long k = 0; k < n; ++k)
        if (atom_getsym(atoms + 2 * k) == name &&
            (type == 0 || static_cast<t_fourcc>(atom_getlong(atoms + 2 * k + 1)) == type))
            return -1;
    t_atomarray *list = list_of(patcher, true);
    if (!list)
        return -1;
    t_atom pair[2];
    atom_setsym(pair, name);
    atom_setlong(pair + 1, static_cast<t_atom_long>(type));
    atomarray_appendatoms(list, 2, pair);
    t_object *editor = nullptr;
    if (object_obex_lookup(patcher, gensym("dependencies_editor"), &editor) == KERNEL_ERR_NONE && editor)
        object_method(editor, gensym("updatedependencies"));
    return 0;
}

long jpatcher_getnumdependencies(t_object *patcher)
{
    t_atom *atoms = nullptr;
    return vyl::patcher::as_patcher(patcher) ? pairs(patcher, &atoms) : 0;
}

long jpatcher_getdependencyat(t_object *patcher, long index, t_symbol **name, t_fourcc *type)
{
    if (name)
        *name = nullptr;
    if (type)
        *type = 0;
    t_atom *atoms = nullptr;
    if (!vyl::patcher::as_patcher(patcher) || index < 0 || index >= pairs(patcher, &atoms))
        return -1;
    if (name)
        *name = atom_getsym(atoms + 2 * index);
    if (type)
        *type = static_cast<t_fourcc>(atom_getlong(atoms + 2 * index + 1));
    return 0;
}

void jpatcher_savedependencies(t_object *patcher, t_dictionary *d)
{
    t_atom *atoms = nullptr;
    const long n = vyl::patcher::as_patcher(patcher) && d ? pairs(patcher, &atoms) : 0;
    if (n == 0)
        return;
    std::vector<t_atom> entries(static_cast<size_t>(n));
    for (long k = 0; k < n; ++k) {
        t_dictionary *entry = dictionary_new();
        dictionary_appendsym(entry, gensym("name"), atom_getsym(atoms + 2 * k));
        t_symbol *type = nullptr;
        fileformat_filetypetosym(static_cast<t_fourcc>(atom_getlong(atoms + 2 * k + 1)), &type);
        dictionary_appendsym(entry, gensym("type"), type ? type : gensym(""));
        atom_setobj(&entries[static_cast<size_t>(k)], entry);
    }
    t_atomarray *array = atomarray_new(n, entries.data());
    atomarray_flags(array, ATOMARRAY_FLAG_FREECHILDREN);
    dictionary_appendatomarray(d, gensym("dependencies"), reinterpret_cast<t_object *>(array));
}

/* Each document read replaces the list: one without the key clears it. */
void jpatcher_restoredependencies(t_object *patcher, t_dictionary *d)
{
    if (!vyl::patcher::as_patcher(patcher) || !d)
        return;
    if (t_atomarray *list = list_of(patcher, false))
        atomarray_clear(list);
    t_object *array = nullptr;
    if (dictionary_getatomarray(d, gensym("dependencies"), &array) != KERNEL_ERR_NONE || !array)
        return;
    long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &atoms);
    for (long k = 0; k < count; ++k) {
        if (!atomisdictionary(atoms + k))
            continue;
        auto *entry = static_cast<t_dictionary *>(atom_getobj(atoms + k));
        t_symbol *name = nullptr, *type = nullptr;
        if (dictionary_getsym(entry, gensym("name"), &name) != KERNEL_ERR_NONE || !name || !name->s_name[0])
            continue;
        t_fourcc code = 0;
        if (dictionary_getsym(entry, gensym("type"), &type) == KERNEL_ERR_NONE && type && type->s_name[0])
            fileformat_symtofiletype(type, &code);
        jpatcher_adddependency(patcher, name, code);
    }
}
