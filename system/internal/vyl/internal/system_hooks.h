/*
 * The internal side of vyl/system_hooks.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_SYSTEM_HOOKS_H
#define VYL_INTERNAL_SYSTEM_HOOKS_H

#include "vyl/system_hooks.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The one table; entries are set at start-up, before other threads run. */
extern t_system_hooks g_system_hooks;

/* Reports through the error hook, else to the system log. */
void system_error(const char *text);

VYL_EXTERN_C_END

#endif
