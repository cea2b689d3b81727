/*
 * Attribute values from dictionaries: storing creation arguments in one,
 * applying a saved state (a box's or an object's dictionary) to an object's
 * attributes, and checking a dictionary for keys that are no attributes of
 * the object.  Values loaded this way do not count as changes, so every
 * touched flag is cleared at the end.
 */
#include <vector>

#include "vyl/internal/attr_args_scan.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_dictionary.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

using namespace vyl::attrargs;

namespace {

/* The attribute a dictionary key may set, or null. */
t_object *settable_from_dictionary(t_object *x, t_symbol *key)
{
    t_object *attr = key ? object_attr_get(x, key) : nullptr;
    if (!attr || (attr_flags_read(attr) & ATTR_IS_JOXSTYLE))
        return nullptr;
    return attr;
}

/* A string object reads as the symbol of its text; the dictionary keeps
   the string, so it is only read here, never freed. */
void string_as_symbol(t_atom &a)
{
    if (!atomisstring(&a))
        return;
    auto *text = static_cast<const char *>(object_method(a.a_w.w_obj, _sym_(getptr)));
    atom_setsym(&a, gensym(text ? text : ""));
}

/* Sets the attribute, found under the key, to the values an entry gives
   it: the elements of an atom array unless the attribute takes the array
   whole, else the value. */
long set_from_entry(t_object *x, t_symbol *key, t_object *attr, t_atom value)
{
    if (atomisatomarray(&value) && !object_attr_attr_getlong(x, key, _sym_(atomarray))) {
        long count = 0;
        t_atom *atoms = nullptr;
        object_getvalueof(value.a_w.w_obj, &count, &atoms);
        std::vector<t_atom> elements(atoms, atoms + (atoms ? count : 0));
        if (atoms)
            sysmem_freeptr(atoms);
        for (t_atom &a : elements)
            string_as_symbol(a);
        return object_attr_setvalueof_found(x, key, attr, static_cast<long>(elements.size()), elements.data());
    }
    string_as_symbol(value);
    if (value.a_type == ATOMTYPE_SYM && !value.a_w.w_sym)
        atom_setsym(&value, gensym(""));
    return object_attr_setvalueof_found(x, key, attr, 1, &value);
}

bool skipped_key(t_symbol *key)
{
    return key == _sym_(style) || key == _sym_(parameter_enable);
}

/* Whether some key of the dictionary names an attribute it may set.  A
   saved box sets none of its own this way (they are the box's, read as it
   is made), and the keys answer without the walk of the entries, which
   lets go of the dictionary's lock around each one. */
bool sets_some_attribute(t_object *x, t_dictionary *d)
{
    constexpr t_atom_long kRoom = 16;
    t_symbol *keys[kRoom];
    const t_atom_long count = dictionary_getkeys_into(d, keys, kRoom);
    if (count > kRoom)
        return true; // a larger dictionary is walked without asking
    for (t_atom_long k = 0; k < count; ++k)
        if (!skipped_key(keys[k]) && settable_from_dictionary(x, keys[k]))
            return true;
    return false;
}

} // namespace

void attr_args_dictionary(struct dictionary *d, short ac, t_atom *av)
{
    if (!d || !av || ac < 1)
        return;
    for_each_attribute_argument(ac, av, [d](const AttributeArgument &arg) {
        if (arg.count > 1)
            dictionary_appendatoms(d, arg.name, arg.count, arg.values);
        else if (arg.count == 1)
            dictionary_appendatom(d, arg.name, arg.values);
    });
}

void attr_dictionary_process(void *x, struct dictionary *d)
{
    if (!x || !d)
        return;
    if (sets_some_attribute(static_cast<t_object *>(x), d))
        dictionary_funall(d, as_method(attr_dictionary_process_cb), x);
    object_attr_parameter_process(x, d);
    object_attr_cleanall(x);
}

long attr_dictionary_process_cb(struct dictionary_entry *entry, void *x)
{
    t_object *ob = static_cast<t_object *>(x);
    t_symbol *key = dictionary_entry_getkey(entry);
    t_object *attr = skipped_key(key) ? nullptr : settable_from_dictionary(ob, key);
    if (!attr)
        return 0;
    t_atom value;
    dictionary_entry_getvalue(entry, &value);
    return set_from_entry(ob, key, attr, value);
}

t_kernel_err object_attr_parameter_process(void *x, struct dictionary *d)
{
    t_object *ob = static_cast<t_object *>(x);
    t_symbol *key = _sym_(parameter_enable);
    if (!ob || !d || !object_attr_get(ob, key) || !dictionary_hasentry(d, key))
        return KERNEL_ERR_NONE;
    return dictionary_getattribute(d, key, key, ob);
}

void object_attr_cleanall(void *x)
{
    t_object *ob = static_cast<t_object *>(x);
    // Every loaded box comes here: walking the attribute tables spares a
    // list of names and a look-up by name for each of them.  A class's
    // attribute is shared by its instances and marked on the first write
    // after a clean only, so most are clean already and are not written.
    if (!ob || object_attr_clearflags(ob, ATTR_DIRTY) == 0)
        return;
    long count = 0;
    t_symbol **names = nullptr;
    if (object_attr_getnames(ob, &count, &names) != KERNEL_ERR_NONE)
        return;
    for (long i = 0; i < count; ++i)
        attr_flags_clear(object_attr_get(ob, names[i]), ATTR_DIRTY);
    if (names)
        sysmem_freeptr(names);
}

t_kernel_err attr_dictionary_check(void *x, struct dictionary *d)
{
    if (!x || !d)
        return KERNEL_ERR_INVALID_PTR;
    return dictionary_funall(d, as_method(attr_dictionary_check_cb), x);
}

long attr_dictionary_check_cb(struct dictionary_entry *entry, void *x)
{
    t_object *ob = static_cast<t_object *>(x);
    t_symbol *key = dictionary_entry_getkey(entry);
    if (key && key != _sym_(pound_P) && !settable_from_dictionary(ob, key))
        object_error(ob, "invalid attribute %s", key->s_name);
    return 0;
}
