/*
 * File usage declarations: what an object answers to "fileusage" when a
 * patcher is gathered into a collective or a stand-alone application.
 * Each call appends one message "#CX" selector arguments; to the buffer
 * the caller handed the object.
 */
#ifndef VYL_FILEUSAGE_H
#define VYL_FILEUSAGE_H

#include "vyl/fileformat.h"
#include "vyl/pathobject.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

VYL_EXPORT void fileusage_addfile(void *list, long flags, const char *name, t_pathid path);
VYL_EXPORT void fileusage_addfilename(void *list, long flags, const char *name);
VYL_EXPORT void fileusage_addpathname(void *list, long flags, const char *name);
VYL_EXPORT void fileusage_copyfolder(void *list, const char *name, long flags);
VYL_EXPORT void fileusage_makefolder(void *list, const char *name);
VYL_EXPORT void fileusage_addfolder(void *list, t_pathid path, long flags);
VYL_EXPORT void fileusage_addpackage(void *list, const char *name, t_object *subfolders);

/* Appends one message (ended by a semicolon) to a message buffer; filled
   at start-up by the layer that owns message buffers. */
typedef void (*t_fileusage_writer)(void *list, long argc, t_atom *argv);

VYL_EXTERN_C_END

#endif
