/*
 * The internal side of vyl/hashtab.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_HASHTAB_H
#define VYL_INTERNAL_HASHTAB_H

#include "vyl/hashtab.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void hashtab_free(t_hashtab *x);

t_kernel_err hashtab_funall_sorted(t_hashtab *x, method fn, void *arg, t_cmpfn cmp);

t_linklist *hashtab_tolinklist(t_hashtab *x, t_linklist *list);
t_linklist *hashtab_entriestolinklist(t_hashtab *x, t_linklist *list);

/* The entry class. */
t_hashtab_entry *hashtab_entry_new(t_symbol *key, t_object *value);
void hashtab_entry_free(t_hashtab_entry *x);
void *hashtab_entry_forward(t_hashtab_entry *x, t_symbol *selector, void *a1, void *a2, void *a3, void *a4, void *a5,
                            void *a6, void *a7);
void *hashtab_entry_objfun(t_hashtab_entry *x, method fn, void *arg);

/* Makes the classes "hashtab" and "hashtab_entry"; called once by the
   kernel's start-up, which then registers the classes they hand out. */
void hashtab_initclass(void);
t_class *hashtab_getclass(void);
t_class *hashtab_entry_getclass(void);

VYL_EXTERN_C_END

#endif
