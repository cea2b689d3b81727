/*
 * The internal side of vyl/object.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_OBJECT_H
#define VYL_INTERNAL_OBJECT_H

#include "vyl/object.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Allocation and construction. */
/* An instance of a container class (a record that runs no constructor
   chain and keeps no table) with `trailing` more bytes after it, in the
   same block, uncleared; null when it cannot be had. */
void *object_alloc_with_trailing(t_class *c, t_ptr_size trailing);
/* Flag bit 1: every creation argument goes to the class's "stdargs". */
void *object_new_typed_flags(t_symbol *name_space, t_symbol *classname, long argc, t_atom *argv, long flags);
/* The same for a class already found. */
void *object_new_typed_class(t_class *c, long argc, t_atom *argv, long flags);

long within_freeobject(void);

/* Value protocol. */
t_kernel_err object_getvalueof_default(void *x, long *count, t_atom **atoms);

VYL_EXTERN_C_END

#endif
