/*
 * Byte streams over a file or a memory handle, read and written a byte at a
 * time, as the legacy binary patcher format needs.  A stream is an object
 * freed with freeobject, which flushes a written stream and closes its file.
 */
#ifndef VYL_TOOLFILE_H
#define VYL_TOOLFILE_H

#include "vyl/fileformat.h"
#include "vyl/memory.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct toolfile t_toolfile;

/* Type 0 opens the named file for reading; any other type creates it. */
VYL_EXPORT t_toolfile *toolfile_new(const char *name, short path, t_fourcc type);
/* Reads the handle's first `bytes` bytes; the handle stays the caller's. */
VYL_EXPORT t_toolfile *toolfile_fromhandle(t_handle data, long bytes);
VYL_EXPORT long toolfile_getc(t_toolfile *x);
VYL_EXPORT long toolfile_putc(t_toolfile *x, long byte);
VYL_EXPORT long toolfile_fwrite(t_toolfile *x, const void *bytes, long count);
VYL_EXPORT long toolfile_fread(t_toolfile *x, void *buffer, long count);
VYL_EXPORT long toolfile_length(t_toolfile *x);
VYL_EXPORT void toolfile_seek(t_toolfile *x, long position);
VYL_EXPORT void toolfile_burp(t_toolfile *x);
VYL_EXPORT void toolfile_freedata(t_toolfile *x);
VYL_EXPORT long toolfile_error(t_toolfile *x);
/* Records the format version; 0 (accepted) for 2 and 3, 1 for any other. */
VYL_EXPORT long toolfile_check(t_toolfile *x, long header);

VYL_EXTERN_C_END

#endif
