/*
 * Per-patcher defaults: named lists of atoms stored for one patcher, or
 * for every patcher (the patcher -1), and looked up from a patcher
 * through the patchers that hold it.
 */
#ifndef VYL_PATCHER_DEFAULTS_H
#define VYL_PATCHER_DEFAULTS_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The patcher argument meaning "every patcher". */
#define PATCHER_DEFAULT_ANY ((t_object *)(intptr_t)-1)

/* Stores a copy of the atoms under the name for the patcher (or -1), in
   place of an earlier value; answers 0. */
VYL_EXPORT t_atom_long patcher_setdefault(t_object *patcher, t_symbol *name, long count, t_atom *atoms);
/* The value nearest the patcher: its own, else that of the patcher
   holding it and so on up, else the one for -1.  The count is written and
   the atoms copied into the caller's array, which must have room for
   them; 0 when found, -1 when not. */
VYL_EXPORT t_atom_long patcher_getdefault(t_object *patcher, t_symbol *name, long *count, t_atom *atoms);
/* Removes the value stored for the patcher (or -1): 0, or -1 when none. */
VYL_EXPORT t_atom_long patcher_removedefault(t_object *patcher, t_symbol *name);

VYL_EXTERN_C_END

#endif
