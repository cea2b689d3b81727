/*
 * The kinds of value a saved entry of a document may hold.  Documents are
 * outside input: every reader of a patcher, box or line dictionary checks
 * an entry against its kind before it uses it.
 */
#ifndef VYL_INTERNAL_SAVED_ENTRY_H
#define VYL_INTERNAL_SAVED_ENTRY_H

#include "vyl/dictionary.h"

namespace vyl::data {

enum class SavedShape {
    RECT,          // four finite numbers, the last two not negative
    POSITION,      // two numbers
    FLAG,          // a number (what follows it is not read)
    SYMBOL,        // a symbol first (or a string, for a long text)
    FACE,          // a symbol, or 0 to 3
    SIZE,          // a number above 0
    COLOR,         // one number, or three or more within 0 and 1
    COUNT,         // an integer not below 0
    JUSTIFICATION, // 0, 1 or 2
    SYMBOLS,       // symbols only, possibly none
    ATOMS,         // a message's atoms: numbers, symbols, punctuation
    DICTIONARY,    // one dictionary
    DICTIONARIES,  // an array of dictionaries, possibly empty
};

/* Whether atoms read from an entry have the shape.  An array of
   dictionaries cannot be told from one dictionary by its atoms: ask
   saved_entry_fits for that shape. */
bool saved_atoms_fit(SavedShape shape, long count, const t_atom *atoms);

/* Whether d's entry under key has the shape; false when it is absent. */
bool saved_entry_fits(t_dictionary *d, t_symbol *key, SavedShape shape);

} // namespace vyl::data

#endif
