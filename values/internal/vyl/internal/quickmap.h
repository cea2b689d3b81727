/*
 * The internal side of vyl/quickmap.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_QUICKMAP_H
#define VYL_INTERNAL_QUICKMAP_H

#include "vyl/quickmap.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

t_kernel_err quickmap_lookup_key2_approximate(t_quickmap *x, void *p2, void **p1, void **foundkey);

/* Search helpers of the ceiling lookup. */
long quickmap_compare_keys_numeric(void *a, void *b);
void quickmap_find_p2(t_hashtab_entry *entry, t_quickmap_search *state);

/* Makes the class "quickmap" and registers it in "nobox"; at kernel start. */
void quickmap_initclass(void);

VYL_EXTERN_C_END

#endif
