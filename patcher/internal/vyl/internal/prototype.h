/*
 * The internal side of vyl/prototype.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_PROTOTYPE_H
#define VYL_INTERNAL_PROTOTYPE_H

#include "vyl/prototype.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Adds the class's defaults that the dictionary lacks. */
t_kernel_err dictionary_copyunique_defaults(struct dictionary *d, t_class *c);
/* The keys of the defaults that dictionary_copyunique_defaults would add
   to the dictionary now, in a block the caller frees (sysmem_freeptr);
   their count. */
long dictionary_missing_defaults(struct dictionary *d, t_class *c, t_symbol ***keys);

VYL_EXTERN_C_END

#endif
