/*
 * Per-patcher defaults, with the sized lookup Vyl itself uses and the
 * forgetting of a patcher's values when it goes.
 */
#ifndef VYL_INTERNAL_PATCHER_DEFAULTS_H
#define VYL_INTERNAL_PATCHER_DEFAULTS_H

#include "vyl/patcher_defaults.h"

VYL_EXTERN_C_BEGIN

/* As patcher_getdefault into an array of `capacity` atoms: -1, with
   nothing copied and the count written, when the value does not fit. */
t_atom_long patcher_getdefault_sized(t_object *patcher, t_symbol *name, long *count, t_atom *atoms, long capacity);
/* Drops every value stored for the patcher (called as it is freed, so a
   later patcher made at its address starts with none). */
void patcher_forgetdefaults(t_object *patcher);

VYL_EXTERN_C_END

#endif
