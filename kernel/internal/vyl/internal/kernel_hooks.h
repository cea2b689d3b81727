/*
 * The internal side of vyl/kernel_hooks.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_KERNEL_HOOKS_H
#define VYL_INTERNAL_KERNEL_HOOKS_H

#include "vyl/kernel_hooks.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The one table; entries are set at start-up, before other threads run. */
extern t_kernel_hooks g_kernel_hooks;

/* Adds a free listener (at most 16; adding one twice keeps one). */
void kernel_hooks_add_free_listener(t_object_free_listener listener);

/* Runs the free listeners of one step of x's teardown. */
void kernel_hooks_object_freeing(t_object *x, long step, void *scheduler);

VYL_EXTERN_C_END

#endif
