/*
 * The internal side of vyl/fileusage.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_FILEUSAGE_H
#define VYL_INTERNAL_FILEUSAGE_H

#include "vyl/fileusage.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void fileusage_addfiletype(void *list, long flags, const char *name, t_pathid path, t_fourcc type);

/* Appends one message (ended by a semicolon) to a message buffer; filled
   at start-up by the layer that owns message buffers. */
void fileusage_setwriter(t_fileusage_writer writer);

VYL_EXTERN_C_END

#endif
