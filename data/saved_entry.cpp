/*
 * Checking a saved entry against the kind of value its key holds.  A
 * non-finite float is never a number here: what a document gives must
 * not reach geometry or sizes as an infinity.
 */
#include <cmath>
#include <limits>

#include "vyl/atom.h"
#include "vyl/internal/saved_entry.h"

namespace vyl::data {
namespace {

bool is_number(const t_atom &a)
{
    return a.a_type == ATOMTYPE_LONG || (a.a_type == ATOMTYPE_FLOAT && std::isfinite(a.a_w.w_float));
}

double number_of(const t_atom &a)
{
    return a.a_type == ATOMTYPE_LONG ? static_cast<double>(a.a_w.w_long) : a.a_w.w_float;
}

bool all_numbers(long count, const t_atom *atoms, long least)
{
    if (count < least)
        return false;
    for (long k = 0; k < count; ++k)
        if (!is_number(atoms[k]))
            return false;
    return true;
}

template <typename Each>
bool every(long count, const t_atom *atoms, Each each)
{
    for (long k = 0; k < count; ++k)
        if (!each(atoms[k]))
            return false;
    return true;
}

bool long_within(long count, const t_atom *atoms, t_atom_long low, t_atom_long high)
{
    return count >= 1 && atoms[0].a_type == ATOMTYPE_LONG && atoms[0].a_w.w_long >= low && atoms[0].a_w.w_long <= high;
}

/* A symbol, or a text kept as a string (too long for a symbol). */
bool is_name(const t_atom &a)
{
    return a.a_type == ATOMTYPE_SYM || atomisstring(&a);
}

/* What a message's text holds: numbers, symbols and its punctuation. */
bool is_message_atom(const t_atom &a)
{
    switch (a.a_type) {
    case ATOMTYPE_SEMI:
    case ATOMTYPE_COMMA:
    case ATOMTYPE_DOLLAR:
    case ATOMTYPE_DOLLSYM:
        return true;
    default:
        return is_number(a) || is_name(a);
    }
}

bool is_dictionary(const t_atom &a)
{
    return atomisdictionary(&a) != 0;
}

} // namespace

bool saved_atoms_fit(SavedShape shape, long count, const t_atom *atoms)
{
    if (count < 0 || (count > 0 && !atoms))
        return false;
    switch (shape) {
    case SavedShape::RECT:
        return all_numbers(count, atoms, 4) && number_of(atoms[2]) >= 0 && number_of(atoms[3]) >= 0;
    case SavedShape::POSITION:
        return all_numbers(count, atoms, 2);
    case SavedShape::FLAG:
        return all_numbers(count, atoms, 1);
    case SavedShape::SYMBOL:
        return count >= 1 && is_name(atoms[0]);
    case SavedShape::FACE:
        return (count >= 1 && is_name(atoms[0])) || long_within(count, atoms, 0, 3);
    case SavedShape::SIZE:
        return all_numbers(count, atoms, 1) && number_of(atoms[0]) > 0;
    case SavedShape::COLOR:
        if (count == 1)
            return is_number(atoms[0]);
        return count >= 3 && every(count, atoms, [](const t_atom &a) {
                   return is_number(a) && number_of(a) >= 0 && number_of(a) <= 1;
               });
    case SavedShape::COUNT:
        return long_within(count, atoms, 0, std::numeric_limits<t_atom_long>::max());
    case SavedShape::JUSTIFICATION:
        return long_within(count, atoms, 0, 2);
    case SavedShape::SYMBOLS:
        return every(count, atoms, is_name);
    case SavedShape::ATOMS:
        return every(count, atoms, is_message_atom);
    case SavedShape::DICTIONARY:
        return count == 1 && is_dictionary(atoms[0]);
    case SavedShape::DICTIONARIES:
        return every(count, atoms, is_dictionary);
    }
    return false;
}

bool saved_entry_fits(t_dictionary *d, t_symbol *key, SavedShape shape)
{
    long count = 0;
    t_atom *atoms = nullptr;
    // Read as stored: converting would turn a long text kept as a string
    // into a symbol in the dictionary itself.
    if (!d || dictionary_getatoms_ext(d, key, 0, &count, &atoms) != KERNEL_ERR_NONE)
        return false;
    if (shape == SavedShape::DICTIONARIES && dictionary_entryisdictionary(d, key))
        return false;
    return saved_atoms_fit(shape, count, atoms);
}

} // namespace vyl::data
