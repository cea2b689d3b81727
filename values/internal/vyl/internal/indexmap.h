/*
 * The internal side of vyl/indexmap.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_INDEXMAP_H
#define VYL_INTERNAL_INDEXMAP_H

#include "vyl/indexmap.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void indexmap_initclass(void);
t_indexmap *indexmap_new(void);
void indexmap_free(t_indexmap *x);
void indexmap_clear(t_indexmap *x);
void indexmap_append(t_indexmap *x, void *data);
/* index from 0 to the count; callers clamp it. */
void indexmap_insert(t_indexmap *x, t_atom_long index, void *data);
t_kernel_err indexmap_delete(t_indexmap *x, void *data);
t_kernel_err indexmap_delete_multi(t_indexmap *x, t_atom_long count, void **datas);
void *indexmap_datafromindex(t_indexmap *x, t_atom_long index);
t_kernel_err indexmap_indexfromdata(t_indexmap *x, void *data, t_atom_long *index);
t_atom_long indexmap_getsize(t_indexmap *x);
/* cmp(a, b) non-zero keeps a before b, as the linked list sorts. */
void indexmap_sort(t_indexmap *x, t_cmpfn cmp);

VYL_EXTERN_C_END

#endif
