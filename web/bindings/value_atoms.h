/*
 * The application's half of the page value conversions: atoms, atom
 * arrays, string objects and dictionaries to and from the values that
 * travel to pages (web_value.h), named dictionary references ("dictionary"
 * followed by a registered name) to and from the dictionaries themselves,
 * the freeing of converted atoms, and the text form of page values.  The
 * functions keep no state but the record of which "dictionary" pairs of a
 * block hold a retain (see ReplaceObjectsWithNamedReferences).
 *
 * Atom blocks come from sysmem_newptr and belong to the caller; a count of
 * 0 comes with no block.  Every object atom in a block made here holds one
 * reference to its object; FreeAtomsAndObjectsInAtoms gives them back.
 * A long that fits 32 bits travels as an integer, any other as a double.
 * Conversions stop as value_walk.h says.
 */
#ifndef VYL_WEB_VALUE_ATOMS_H
#define VYL_WEB_VALUE_ATOMS_H

#include <string>

#include "vyl/dictionary.h"
#include "vyl/types.h"
#include "web_value.h"

namespace vyl::web {

/* Atom i into list entry offset + i; a shorter list grows to fit (new
   entries null), a longer one keeps its other entries.  Atoms without a
   counterpart leave their entry as it was. */
void SetListFromAtoms(long count, t_atom *atoms, ValueList &list, int offset);
/* One entry per dictionary key, set or replaced; other keys stay.  Keys
   whose value has no counterpart stay unset. */
void SetDictionaryFromVylDictionary(t_dictionary *d, ValueDictionary &dictionary);

/* One entry into one atom: 0, or -2 when no atom is given.  An entry that
   is absent, null or bytes gives the empty atom. */
long SetAtomFromCefDictionaryValue(const ValueDictionary &dictionary, const std::string &key, t_atom *atom);
long SetAtomFromCefListValue(const ValueList &list, int index, t_atom *atom);
/* Empties the dictionary, then stores every entry in order. */
void SetVylDictionaryFromDictionary(const ValueDictionary &dictionary, t_dictionary *d);
void SetAtomsFromList(const ValueList &list, long *count, t_atom **atoms);
void SetAtomsFromListOffset(const ValueList &list, long offset, long *count, t_atom **atoms);

/* Object atoms holding a dictionary or an atom array. */
long CountDictionariesAndAtomarrays(long count, t_atom *atoms);
/* A new block in which each "dictionary" + registered name is the
   dictionary itself, retained; the caller's block stays as it was. */
void ReplaceNamedDictReferencesWithObjects(long *count, t_atom **atoms);
/* Each dictionary and atom array becomes "dictionary" + a new registered
   name (an atom array wrapped under the key "array"), and the input block
   is freed; without such atoms the block is left alone.  The new block
   records that these pairs hold one retain each.  An object of another
   class passes unchanged. */
void ReplaceObjectsWithNamedReferences(long *count, t_atom **atoms);
/* Frees the objects of the object atoms, releases the recorded pairs and
   frees the block. */
void FreeAtomsAndObjectsInAtoms(long count, t_atom *atoms);

std::string CefValueToString(const Value &value);
std::string CefDictionaryValueToString(const ValueDictionary &dictionary);
std::string CefListValueToString(const ValueList &list);

/* Sets or replaces one entry of a page dictionary, keeping its place. */
void value_dictionary_set(ValueDictionary &dictionary, const std::string &key, Value value);

} // namespace vyl::web

#endif
