/*
 * Reading the documentation's JSON files once they are dictionaries: the
 * text of a key, an array entry's atoms and the dictionaries among them.
 */
#ifndef VYL_INTERNAL_JSON_ENTRIES_H
#define VYL_INTERNAL_JSON_ENTRIES_H

#include "vyl/types.h"

struct dictionary;

namespace vyl::learning {

/* The text of a string or symbol entry, or null. */
const char *text_of(dictionary *d, const char *key);
/* The dictionary an atom holds, or null. */
dictionary *dictionary_at(t_atom *a);
/* The atoms of an array entry (none when the entry is missing or no array). */
void array_entry(dictionary *d, const char *key, long *count, t_atom **atoms);

} // namespace vyl::learning

#endif
