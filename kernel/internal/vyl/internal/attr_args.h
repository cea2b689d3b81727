/*
 * The internal side of vyl/attr_args.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_ATTR_ARGS_H
#define VYL_INTERNAL_ATTR_ARGS_H

#include "vyl/attr_args.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* ---- Dictionaries of attribute values ---- */
long attr_dictionary_process_cb(struct dictionary_entry *entry, void *x);
t_kernel_err object_attr_parameter_process(void *x, struct dictionary *d);
void object_attr_cleanall(void *x);
long attr_dictionary_check_cb(struct dictionary_entry *entry, void *x);

VYL_EXTERN_C_END

#endif
