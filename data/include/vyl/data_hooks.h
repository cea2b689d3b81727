/*
 * What the data layer asks of the layers above it: the loader of old
 * table files, which belongs to the built-in objects.  The start-up
 * (startup/startup_hooks.cpp) fills it; while it is empty, a table file
 * loads as no object.
 */
#ifndef VYL_DATA_HOOKS_H
#define VYL_DATA_HOOKS_H

#include "vyl/memory.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct _data_hooks {
    /* The object an old table file's values make (NULL: none). */
    void *(*table_fromhandle)(t_handle values, long count);
} t_data_hooks;

VYL_EXTERN_C_END

#endif
