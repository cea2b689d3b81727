/*
 * The internal side of vyl/attr_dictionary.h: the steps of applying a
 * dictionary to an object's attributes, and the values an enum attribute
 * offers.
 */
#ifndef VYL_INTERNAL_ATTR_DICTIONARY_H
#define VYL_INTERNAL_ATTR_DICTIONARY_H

#include "vyl/attr_dictionary.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct dictionary_entry;

long attr_dictionary_process_cb(struct dictionary_entry *entry, void *x);
t_kernel_err object_attr_parameter_process(void *x, struct dictionary *d);
void object_attr_cleanall(void *x);
long attr_dictionary_check_cb(struct dictionary_entry *entry, void *x);

/* The values an enum attribute offers that are enabled. */
t_kernel_err object_attr_getenumenabled(t_object *x, t_symbol *attrname, long *count, t_atom **atoms);
t_kernel_err object_attr_setenumenabled(t_object *x, t_symbol *attrname, long count, t_atom *atoms);

VYL_EXTERN_C_END

#endif
