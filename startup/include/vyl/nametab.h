/*
 * The object-name table: for each object name, the file that holds it, its
 * help file and help table; for each file, the names it defines; and the
 * help categories that lead from a box to help files.  The loaders find
 * the file of a typed name here, and the names of a file they load.  The
 * table is filled by the application object's messages ("objectfile" and
 * the help-category family, nametab_appmessage) and lasts for the run.
 * Main thread only.
 */
#ifndef VYL_NAMETAB_H
#define VYL_NAMETAB_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* 1 and the file name (at most 512 bytes) when the name is in the table,
   else 0 and the name itself; null arguments: 0, nothing copied. */
VYL_EXPORT short nametab_filename(char *out, t_symbol *objectname);

VYL_EXTERN_C_END

#endif
