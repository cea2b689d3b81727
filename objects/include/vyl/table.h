/*
 * The exported calls through which the system reaches table objects.  So
 * far only the entry point of old table files is here.
 */
#ifndef VYL_TABLE_H
#define VYL_TABLE_H

#include "vyl/memory.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Old table files are no longer turned into tables: answers no object. */
VYL_EXPORT void *tabfromhandle(t_handle values, long count);

VYL_EXTERN_C_END

#endif
