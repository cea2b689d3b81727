/*
 * Open files: reading and writing at the current position, whole-file reads
 * into handles and text writing with line-ending conversion.
 */
#ifndef VYL_SYSFILE_H
#define VYL_SYSFILE_H

#include "vyl/memory.h"
#include "vyl/path.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

enum { TEXT_LB_UNIX = 1 };

VYL_EXPORT t_kernel_err sysfile_close(t_filehandle file);
VYL_EXPORT t_kernel_err sysfile_read(t_filehandle file, t_ptr_size *count, void *bytes);
VYL_EXPORT t_kernel_err sysfile_write(t_filehandle file, t_ptr_size *count, const void *bytes);
VYL_EXPORT t_kernel_err sysfile_geteof(t_filehandle file, t_ptr_size *length);
/* Reads the rest of the file into a new handle, which the caller frees. */
VYL_EXPORT t_kernel_err sysfile_readtohandle(t_filehandle file, t_handle *out);
/* Writes the text of the handle; flag TEXT_LB_UNIX turns every line ending
   ("\r\n" or "\r") into "\n". */
VYL_EXPORT t_kernel_err sysfile_writetextfile(t_filehandle file, t_handle text, long flags);

VYL_EXTERN_C_END

#endif
