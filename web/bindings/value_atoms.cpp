/*
 * Atoms and dictionaries to and from page values (value_atoms.h).
 */
#include "value_atoms.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "value_walk.h"
#include "vyl/atom.h"
#include "vyl/atomarray.h"
#include "vyl/internal/types.h"
#include "vyl/memory.h"
#include "vyl/object.h"
#include "vyl/string_object.h"
#include "vyl/symbol.h"

namespace vyl::web {

namespace {

std::optional<Value> atom_value(const t_atom &atom, ValueWalk &walk, bool in_dictionary);
void dictionary_into(t_dictionary *d, ValueDictionary &dictionary, ValueWalk &walk);

void list_into(long count, const t_atom *atoms, ValueList &list, long offset, ValueWalk &walk)
{
    if (count <= 0 || !atoms || offset < 0)
        return;
    if (list.size() < static_cast<size_t>(offset + count))
        list.resize(static_cast<size_t>(offset + count));
    for (long i = 0; i < count; i++)
        if (std::optional<Value> value = atom_value(atoms[i], walk, false))
            list[static_cast<size_t>(offset + i)] = std::move(*value);
}

Value integer_value(t_atom_long n)
{
    if (n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max())
        return Value::integer(static_cast<std::int32_t>(n));
    return Value::real(static_cast<double>(n));
}

std::optional<Value> object_value(t_object *object, ValueWalk &walk, bool in_dictionary)
{
    t_symbol *name = object_classname(object);
    if (name == gensym("string")) {
        const char *text = string_getptr(reinterpret_cast<t_string *>(object));
        if (!text && in_dictionary)
            return std::nullopt;
        return Value::text(text ? text : "");
    }
    if (name != gensym("atomarray") && name != gensym("dictionary"))
        return std::nullopt;
    if (!walk.enter(object))
        return Value();
    Value made;
    if (name == gensym("atomarray")) {
        long count = 0;
        t_atom *atoms = nullptr;
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(object), &count, &atoms);
        ValueList list;
        list_into(count, atoms, list, 0, walk);
        made = Value::list(std::move(list));
    } else {
        ValueDictionary dictionary;
        dictionary_into(reinterpret_cast<t_dictionary *>(object), dictionary, walk);
        made = Value::dictionary(std::move(dictionary));
    }
    walk.leave();
    return made;
}

// The value of one atom; none where the atom has no counterpart.
std::optional<Value> atom_value(const t_atom &atom, ValueWalk &walk, bool in_dictionary)
{
    if (!walk.take())
        return Value();
    switch (atom.a_type) {
    case ATOMTYPE_LONG:
        return integer_value(atom.a_w.w_long);
    case ATOMTYPE_FLOAT:
        return Value::real(atom.a_w.w_float);
    case ATOMTYPE_SYM:
        return atom.a_w.w_sym ? std::optional<Value>(Value::text(atom.a_w.w_sym->s_name)) : std::nullopt;
    case ATOMTYPE_OBJ:
        return atom.a_w.w_obj ? object_value(static_cast<t_object *>(atom.a_w.w_obj), walk, in_dictionary)
                              : std::nullopt;
    default:
        return std::nullopt;
    }
}

struct DictionaryInto {
    ValueDictionary *dictionary;
    ValueWalk *walk;
};

void entry_into(t_dictionary_entry *entry, DictionaryInto *into)
{
    t_atom atom;
    dictionary_entry_getvalue(entry, &atom);
    if (std::optional<Value> value = atom_value(atom, *into->walk, true))
        value_dictionary_set(*into->dictionary, dictionary_entry_getkey(entry)->s_name, std::move(*value));
}

// In insertion order, under the dictionary's lock.
void dictionary_into(t_dictionary *d, ValueDictionary &dictionary, ValueWalk &walk)
{
    DictionaryInto into{&dictionary, &walk};
    dictionary_funall(d, as_method(entry_into), &into);
}

void atoms_from(const ValueList &list, long offset, long *count, t_atom **atoms, ValueWalk &walk);

void atom_from(const Value &value, t_atom *atom, ValueWalk &walk)
{
    atom_setlong(atom, 0);
    atom->a_type = ATOMTYPE_NOTHING;
    if (!walk.take())
        return;
    switch (value.type()) {
    case Value::Type::boolean:
        atom_setlong(atom, value.as_boolean() ? 1 : 0);
        break;
    case Value::Type::integer:
        atom_setlong(atom, value.as_integer());
        break;
    case Value::Type::real:
        atom_setfloat(atom, value.as_real());
        break;
    case Value::Type::text:
        atom_setsym(atom, gensym(value.as_text().c_str()));
        break;
    case Value::Type::dictionary:
        if (walk.enter(&value)) {
            t_dictionary *d = dictionary_new();
            for (const auto &[key, entry] : value.as_dictionary()) {
                t_atom stored;
                atom_from(entry, &stored, walk);
                dictionary_appendatom(d, gensym(key.c_str()), &stored);
            }
            walk.leave();
            atom_setobj(atom, d);
        }
        break;
    case Value::Type::list:
        if (walk.enter(&value)) {
            long count = 0;
            t_atom *block = nullptr;
            atoms_from(value.as_list(), 0, &count, &block, walk);
            walk.leave();
            t_atomarray *array = atomarray_new(count, block);
            // The array now holds the objects its atoms were made with.
            atomarray_flags(array, ATOMARRAY_FLAG_FREECHILDREN);
            sysmem_freeptr(block);
            atom_setobj(atom, array);
        }
        break;
    default:
        break;
    }
}

void atoms_from(const ValueList &list, long offset, long *count, t_atom **atoms, ValueWalk &walk)
{
    *count = 0;
    *atoms = nullptr;
    const long size = static_cast<long>(list.size()) - (offset > 0 ? offset : 0);
    if (offset < 0 || size <= 0)
        return;
    auto *block = reinterpret_cast<t_atom *>(sysmem_newptr(static_cast<t_ptr_size>(size) * sizeof(t_atom)));
    if (!block)
        return;
    for (long i = 0; i < size; i++)
        atom_from(list[static_cast<size_t>(offset + i)], block + i, walk);
    *count = size;
    *atoms = block;
}

const Value *dictionary_entry(const ValueDictionary &dictionary, const std::string &key)
{
    for (const auto &[name, value] : dictionary)
        if (name == key)
            return &value;
    return nullptr;
}

long atom_from_entry(const Value *entry, t_atom *atom)
{
    if (!atom)
        return -2;
    ValueWalk walk;
    atom_from(entry ? *entry : Value(), atom, walk);
    return 0;
}

} // namespace

void value_dictionary_set(ValueDictionary &dictionary, const std::string &key, Value value)
{
    for (auto &[name, stored] : dictionary)
        if (name == key) {
            stored = std::move(value);
            return;
        }
    dictionary.emplace_back(key, std::move(value));
}

void SetListFromAtoms(long count, t_atom *atoms, ValueList &list, int offset)
{
    ValueWalk walk;
    list_into(count, atoms, list, offset, walk);
}

void SetDictionaryFromVylDictionary(t_dictionary *d, ValueDictionary &dictionary)
{
    if (!d)
        return;
    ValueWalk walk;
    if (walk.enter(d))
        dictionary_into(d, dictionary, walk);
}

long SetAtomFromCefDictionaryValue(const ValueDictionary &dictionary, const std::string &key, t_atom *atom)
{
    return atom_from_entry(dictionary_entry(dictionary, key), atom);
}

long SetAtomFromCefListValue(const ValueList &list, int index, t_atom *atom)
{
    const bool inside = index >= 0 && static_cast<size_t>(index) < list.size();
    return atom_from_entry(inside ? &list[static_cast<size_t>(index)] : nullptr, atom);
}

void SetVylDictionaryFromDictionary(const ValueDictionary &dictionary, t_dictionary *d)
{
    if (!d)
        return;
    dictionary_clear(d);
    ValueWalk walk;
    for (const auto &[key, entry] : dictionary) {
        t_atom atom;
        atom_from(entry, &atom, walk);
        dictionary_appendatom(d, gensym(key.c_str()), &atom);
    }
}

void SetAtomsFromList(const ValueList &list, long *count, t_atom **atoms)
{
    SetAtomsFromListOffset(list, 0, count, atoms);
}

void SetAtomsFromListOffset(const ValueList &list, long offset, long *count, t_atom **atoms)
{
    if (!count || !atoms)
        return;
    ValueWalk walk;
    atoms_from(list, offset, count, atoms, walk);
}

} // namespace vyl::web
