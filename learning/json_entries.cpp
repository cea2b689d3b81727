/*
 * The entries of the documentation's JSON files and the panels' patchers
 * (see vyl/internal/json_entries.h).
 */
#include "vyl/internal/json_entries.h"

#include "vyl/atomarray.h"
#include "vyl/dictionary.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace vyl::learning {

// Reads typed values out of parsed JSON dictionaries and makes a patcher from attribute text. A
// failed lookup reads as null or as an empty array, so read_group can chain the helpers over a
// group's elements and skip what doesn't fit.
const char *text_of(t_dictionary *d, const char *key)
{
    const char *text = nullptr;
    return dictionary_getstring(d, gensym(key), &text) == KERNEL_ERR_NONE ? text : nullptr;
}

t_dictionary *dictionary_at(t_atom *a)
{
    t_object *o = atom_gettype(a) == ATOMTYPE_OBJ ? static_cast<t_object *>(atom_getobj(a)) : nullptr;
    // The class name is compared before the cast because an object atom can hold an object of
    // another class.
    return o && object_classname(o) == gensym("dictionary") ? reinterpret_cast<t_dictionary *>(o) : nullptr;
}

void array_entry(t_dictionary *d, const char *key, long *count, t_atom **atoms)
{
    *count = 0;
    *atoms = nullptr;
    t_atomarray *array = nullptr;
    if (dictionary_getatomarray(d, gensym(key), reinterpret_cast<t_object **>(&array)) == KERNEL_ERR_NONE && array)
        atomarray_getatoms(array, count, atoms);
}

// Without a "class" text the elements aren't visited. Of three elements where one has no "id", two
// reach the callback, in file order.
const char *read_group(t_dictionary *group, const std::function<void(t_dictionary *element, const char *id)> &each)
{
    const char *name = group ? text_of(group, "class") : nullptr;
    if (!name)
        return nullptr;
    long count = 0;
    t_atom *atoms = nullptr;
    array_entry(group, "elements", &count, &atoms);
    for (long i = 0; i < count; ++i) {
        t_dictionary *element = dictionary_at(atoms + i);
        if (const char *id = element ? text_of(element, "id") : nullptr)
            each(element, id);
    }
    return name;
}

t_object *patcher_from_attributes(const char *attributes)
{
    // Passing the text through "%s" keeps a percent sign in it from being read as a format.
    t_dictionary *d = dictionary_sprintf("%s", attributes);
    if (!d)
        return nullptr;
    t_atom arg;
    atom_setobj(&arg, d);
    auto *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &arg));
    object_free(d);
    return patcher;
}

} // namespace vyl::learning
