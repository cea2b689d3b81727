/*
 * The "yaml" object class: the bridge through which the "dict" object reads
 * and writes YAML files.  It is a nobox class made by name; callers look up
 * its two raw methods by selector and call them directly:
 *
 *   "dictionary_yamlread"  (yaml, const char *filename, t_atom_long pathid,
 *                           t_dictionary **out)          -> t_kernel_err
 *   "dictionary_yamlwrite" (yaml, t_dictionary *d, const char *filename,
 *                           t_atom_long pathid)          -> t_kernel_err
 *
 * A file written by "dictionary_yamlwrite" reads back into the same
 * dictionary: keys in order, longs, floats, symbols, strings, nested
 * dictionaries and arrays.  Any YAML mapping can be read; scalars that are
 * not numbers, booleans or null become symbols.
 */
#ifndef VYL_YAML_H
#define VYL_YAML_H

#include "vyl/dictionary.h"

VYL_EXTERN_C_BEGIN

/* Registers the class in "nobox"; later calls do nothing. */
void yaml_initclass(void);

/* The texts behind the two methods, for callers that hold YAML in memory.
   yaml_dictionary_fromtext: 0 with a new dictionary in *out (owned by the
   caller), else -1 with the reason in errortext (size bytes, may be null).
   yaml_dictionary_totext: a new sysmem block holding the NUL-terminated
   text in *text, or -1. */
t_kernel_err yaml_dictionary_fromtext(const char *text, t_dictionary **out, char *errortext, long size);
t_kernel_err yaml_dictionary_totext(t_dictionary *d, char **text);

VYL_EXTERN_C_END

#endif
