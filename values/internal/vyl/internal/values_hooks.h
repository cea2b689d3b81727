/*
 * The internal side of vyl/values_hooks.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_VALUES_HOOKS_H
#define VYL_INTERNAL_VALUES_HOOKS_H

#include "vyl/values_hooks.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The one table; entries are set at start-up, before other threads run. */
extern t_values_hooks g_values_hooks;

/* Makes the values layer's classes in order: atom arrays, the kernel's
   self-test classes, string objects, dictionaries. */
void values_initclasses(void);

VYL_EXTERN_C_END

#endif
