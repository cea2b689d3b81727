/*
 * The internal side of vyl/data_hooks.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_DATA_HOOKS_H
#define VYL_INTERNAL_DATA_HOOKS_H

#include "vyl/data_hooks.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The one table; entries are set at start-up, before other threads run. */
extern t_data_hooks g_data_hooks;

/* Loads an old table file's values through the hook. */
void *data_table_fromhandle(t_handle values, long count);

VYL_EXTERN_C_END

#endif
