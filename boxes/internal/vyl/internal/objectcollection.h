/*
 * The internal side of vyl/objectcollection.h: what the libraries of Vyl
 * share about this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_OBJECTCOLLECTION_H
#define VYL_INTERNAL_OBJECTCOLLECTION_H

#include "vyl/atomarray.h"
#include "vyl/objectcollection.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct t_objectcollection t_objectcollection;

/* Makes the class and the table and restores what the simple
   preferences hold; once. */
void objectcollection_initclass(void);
/* A new empty collection, entered in the table under its key. */
t_objectcollection *objectcollection_new(t_symbol *name_space, t_symbol *kind);
/* The collection of the pair, made when missing. */
t_objectcollection *objectcollection_lookup(t_symbol *name_space, t_symbol *kind);
/* 1 when the list changed. */
long objectcollection_insert_limited(t_objectcollection *x, t_symbol *listname, t_symbol *text);
/* The named list, or null. */
t_atomarray *objectcollection_getlist(t_objectcollection *x, t_symbol *listname);
/* The index of the text, or -1 (also for the empty symbol). */
long objectcollection_getindex(t_atomarray *list, t_symbol *text);
/* Splits a key at its first vertical bar; -1 without one. */
t_kernel_err objectcollection_parsekey(t_symbol *key, t_symbol **name_space, t_symbol **kind);
void objectcollection_save(void);
void objectcollection_restore(void);

VYL_EXTERN_C_END

#endif
