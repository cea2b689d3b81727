/*
 * The internal side of vyl/sysfile.h: what the libraries of Vyl share
 * about file handles beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_SYSFILE_H
#define VYL_INTERNAL_SYSFILE_H

#include "vyl/sysfile.h"

VYL_EXTERN_C_BEGIN

/* Marks the handle's writing as failed, as a failed write does: a file
   being replaced keeps its old contents when the handle closes. */
void sysfile_setfailed(t_filehandle file);

VYL_EXTERN_C_END

#endif
