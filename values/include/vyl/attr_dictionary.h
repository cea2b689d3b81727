/*
 * Attributes and dictionaries: the "@name value..." arguments of object
 * creation kept in a dictionary, and a dictionary of saved state applied
 * to an object's attributes.
 */
#ifndef VYL_ATTR_DICTIONARY_H
#define VYL_ATTR_DICTIONARY_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct dictionary;

/* Stores every "@name" that has values in the dictionary under its name. */
VYL_EXPORT void attr_args_dictionary(struct dictionary *d, short ac, t_atom *av);
VYL_EXPORT void attr_dictionary_process(void *x, struct dictionary *d);
VYL_EXPORT t_kernel_err attr_dictionary_check(void *x, struct dictionary *d);

VYL_EXTERN_C_END

#endif
