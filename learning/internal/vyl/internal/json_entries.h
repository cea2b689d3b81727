/*
 * Reading the documentation's JSON files once they are dictionaries: the
 * text of a key, an array entry's atoms and the dictionaries among them,
 * the groups of elements; and the patchers the panels are built in.
 */
#ifndef VYL_INTERNAL_JSON_ENTRIES_H
#define VYL_INTERNAL_JSON_ENTRIES_H

#include <functional>

#include "vyl/types.h"

struct dictionary;

namespace vyl::learning {

/* The text of a string or symbol entry, or null. */
const char *text_of(dictionary *d, const char *key);
/* The dictionary an atom holds, or null. */
dictionary *dictionary_at(t_atom *a);
/* The atoms of an array entry (none when the entry is missing or no array). */
void array_entry(dictionary *d, const char *key, long *count, t_atom **atoms);

/* A group of an interface file: its "class" (null when it has none), and
   `each` called with every dictionary of its "elements" that has an "id". */
const char *read_group(dictionary *group, const std::function<void(dictionary *element, const char *id)> &each);

/* A patcher of no window's own yet, made from attribute text ("@defrect
   ..."), or null. */
t_object *patcher_from_attributes(const char *attributes);

} // namespace vyl::learning

#endif
