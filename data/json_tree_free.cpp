/*
 * Releasing the values the JSON reader builds.  Dictionaries and atom
 * arrays free their children from within their own free functions, which
 * nests one call per level; texts may nest far deeper than the C stack
 * allows.  Here each container first hands its owned children to an
 * explicit list and is then freed empty, so the depth costs heap, not stack.
 */
#include <vector>

#include "vyl/internal/atomarray.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jsonreader.h"
#include "vyl/internal/object.h"
#include "json_internal.h"

namespace {

void take_object(const t_atom &a, std::vector<t_object *> &pending)
{
    if (a.a_type == ATOMTYPE_OBJ && a.a_w.w_obj)
        pending.push_back(a.a_w.w_obj);
}

bool owns_value(const t_dictionary_entry *entry)
{
    return (entry->e_flags & (OBJ_FLAG_REF | OBJ_FLAG_DATA | OBJ_FLAG_MEMORY)) == 0;
}

void take_children(t_object *o, std::vector<t_object *> &pending)
{
    t_class *c = object_class(o);
    if (c && c == atomarray_getclass()) {
        auto *array = reinterpret_cast<t_atomarray *>(o);
        if (!(array->flags & ATOMARRAY_FLAG_FREECHILDREN))
            return;
        for (t_atom_long i = 0; i < array->ac; ++i)
            take_object(array->av[i], pending);
        atomarray_clear(array);
    } else if (c && c == dictionary_getclass()) {
        auto *d = reinterpret_cast<t_dictionary *>(o);
        for (t_llelem *el = d->d_entries ? d->d_entries->l_head : nullptr; el; el = el->l_next) {
            auto *entry = static_cast<t_dictionary_entry *>(el->l_thing);
            if (!entry || !owns_value(entry))
                continue;
            take_object(entry->e_value, pending);
            entry->e_value.a_type = ATOMTYPE_NOTHING;
        }
    }
}

} // namespace

namespace vyl::json {

void free_atoms_tree(t_atom *atoms, t_atom_long count)
{
    std::vector<t_object *> pending;
    for (t_atom_long i = 0; i < count; ++i)
        take_object(atoms[i], pending);
    while (!pending.empty()) {
        t_object *o = pending.back();
        pending.pop_back();
        take_children(o, pending);
        object_free(o);
    }
}

} // namespace vyl::json

void json_freeatoms(long count, t_atom *atoms)
{
    if (atoms && count > 0)
        vyl::json::free_atoms_tree(atoms, count);
}
