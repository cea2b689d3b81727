/*
 * The quickmap: a two-way map between two sets of pointer-sized keys, kept
 * as two hash tables of plain data (first key -> second key, second key ->
 * first key).  Besides the exact lookups in both directions it answers a
 * ceiling lookup on the second key: the entry with the smallest second key
 * at or above a target, taken as signed 64-bit numbers.
 */
#ifndef VYL_QUICKMAP_H
#define VYL_QUICKMAP_H

#include "vyl/hashtab.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct quickmap {
    t_object m_ob;
    t_hashtab *m_p1tab; /* first key -> second key */
    t_hashtab *m_p2tab; /* second key -> first key */
} t_quickmap;

/* State of the ceiling search over the second table in ascending order. */
typedef struct quickmap_search {
    t_atom_long s_target;
    t_atom_long s_previous; /* the key seen last; -1 before the first */
    t_atom_long s_match;    /* the ceiling key; -1 while none was found */
} t_quickmap_search;

VYL_EXPORT t_quickmap *quickmap_new(void);
VYL_EXPORT void quickmap_free(t_quickmap *x);
VYL_EXPORT t_kernel_err quickmap_add(t_quickmap *x, void *p1, void *p2);
VYL_EXPORT t_kernel_err quickmap_drop(t_quickmap *x, void *p1, void *p2);
VYL_EXPORT t_kernel_err quickmap_lookup_key1(t_quickmap *x, void *p1, void **p2);
VYL_EXPORT t_kernel_err quickmap_lookup_key2(t_quickmap *x, void *p2, void **p1);
VYL_EXPORT void quickmap_readonly(t_quickmap *x, long readonly);

VYL_EXTERN_C_END

#endif
