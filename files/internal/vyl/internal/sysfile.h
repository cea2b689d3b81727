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
/* After the last text this thread read with sysfile_readtextfile: when it
   was read in the legacy encoding though it also holds well-formed
   multi-byte UTF-8 (most likely UTF-8 with one damaged byte, whose accented
   letters the legacy reading changes), posts one error naming the file and
   the offset of its first byte that is not UTF-8.  Called by the readers
   that know the file's name. */
void sysfile_text_postlegacyreading(const char *name);

VYL_EXTERN_C_END

#endif
