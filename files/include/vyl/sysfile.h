/*
 * File handles: one handle reads and writes bytes in a file on disk, in a
 * window of a larger file (an entry inside a collective), or in a block of
 * memory made to look like a file, with 64-bit positions.  Text files are
 * read as UTF-8 with their line endings converted, and written with the
 * line ending asked for.  Results are 0, -39 at the end of a file, or
 * another negative code.
 */
#ifndef VYL_SYSFILE_H
#define VYL_SYSFILE_H

#include "vyl/memory.h"
#include "vyl/path.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct sysfile t_sysfile;

/* Flags of a handle. */
enum {
    SYSFILE_SUBFILE = 0x1,        /* a window of [offset, offset + length) in the file */
    SYSFILE_HANDLE_IS_RSRC = 0x4,
    SYSFILE_RSRCFILE = 0x8,
    SYSFILE_NOCLOSE = 0x10,       /* nothing to close for the file */
    SYSFILE_MEM_HANDLE = 0x20,    /* memory handle given by the caller */
    SYSFILE_MEM_PTR = 0x40,       /* plain block given by the caller, never freed */
    SYSFILE_WRITEABLE = 0x80,     /* memory may be written */
    SYSFILE_GROWABLE = 0x100,     /* memory grows on writes past the end */
    SYSFILE_OWNED = 0x200,        /* the handle frees its memory at close */
    SYSFILE_LEAVE_MEMORY = 0x400  /* memory is left untouched at close */
};

/* Positioning modes. */
enum { SYSFILE_ATMARK = 0, SYSFILE_FROMSTART = 1, SYSFILE_FROMLEOF = 2, SYSFILE_FROMMARK = 3 };

/* Text flags: the first of the four line-ending bits that is set chooses
   the ending ("\n", "\r", "\r\n", "\n"). */
enum {
    TEXT_LB_NATIVE = 0x1,
    TEXT_LB_MAC = 0x2,
    TEXT_LB_PC = 0x4,
    TEXT_LB_UNIX = 0x8,
    TEXT_ENCODING_USE_FILE = 0x100, /* keep the file's encoding */
    TEXT_NULL_TERMINATE = 0x200
};

enum { SYSFILE_ERR_EOF = -39 };

VYL_EXPORT t_kernel_err sysfile_openhandle(t_handle handle, long flags, t_filehandle *out);
VYL_EXPORT t_kernel_err sysfile_openptrsize(char *address, t_ptr_size size, long flags, t_filehandle *out);
VYL_EXPORT t_kernel_err sysfile_close(t_filehandle file);
VYL_EXPORT void sysfile_setobject(t_filehandle file, t_object *owner);
VYL_EXPORT t_kernel_err sysfile_subfile_64(t_filehandle file, t_ptr_size offset, t_ptr_size length);
VYL_EXPORT t_kernel_err sysfile_subfile(t_filehandle file, t_ptr_size offset, t_ptr_size length);

VYL_EXPORT t_kernel_err sysfile_read(t_filehandle file, t_ptr_size *count, void *bytes);
VYL_EXPORT t_kernel_err sysfile_readnocache(t_filehandle file, t_ptr_size *count, void *bytes);
VYL_EXPORT t_kernel_err sysfile_write(t_filehandle file, t_ptr_size *count, const void *bytes);
VYL_EXPORT t_kernel_err sysfile_writenocache(t_filehandle file, t_ptr_size *count, const void *bytes);

VYL_EXPORT t_kernel_err sysfile_geteof_64(t_filehandle file, t_ptr_size *length);
VYL_EXPORT t_kernel_err sysfile_geteof(t_filehandle file, t_ptr_size *length);
VYL_EXPORT t_kernel_err sysfile_seteof_64(t_filehandle file, t_ptr_size length);
VYL_EXPORT t_kernel_err sysfile_seteof(t_filehandle file, t_ptr_size length);
VYL_EXPORT t_kernel_err sysfile_setpos_64(t_filehandle file, long mode, t_ptr_int offset);
VYL_EXPORT t_kernel_err sysfile_setpos(t_filehandle file, long mode, t_ptr_int offset);
VYL_EXPORT t_kernel_err sysfile_getpos_64(t_filehandle file, t_ptr_size *position);
VYL_EXPORT t_kernel_err sysfile_getpos(t_filehandle file, t_ptr_size *position);

/* Copies count bytes (0: the source's length) from the current positions,
   then ends the destination there. */
VYL_EXPORT t_kernel_err sysfile_spoolcopy_64(t_filehandle from, t_filehandle to, t_ptr_size count);
VYL_EXPORT t_kernel_err sysfile_spoolcopy(t_filehandle from, t_filehandle to, t_ptr_size count);
/* The rest of the file from the current position in a new handle or block,
   which the caller frees. */
VYL_EXPORT t_kernel_err sysfile_readtohandle(t_filehandle file, t_handle *out);
VYL_EXPORT t_kernel_err sysfile_readtoptr(t_filehandle file, char **out);

/* Reads the whole text (at most maxlength bytes when not 0) into the
   caller's handle as UTF-8 (see the text flags).  0, or -1 for a read
   failure, binary content, a failed conversion or no memory. */
VYL_EXPORT t_kernel_err sysfile_readtextfile(t_filehandle file, t_handle text, t_ptr_size maxlength, long flags);
/* Writes the handle's text at the current position with the line ending of
   the flags (none: unchanged) and ends the file after it. */
VYL_EXPORT t_kernel_err sysfile_writetextfile(t_filehandle file, t_handle text, long flags);
/* Reads the named text file of the folder into a new handle with line
   feeds; 0, or 1 after posting why not. */
VYL_EXPORT short readtohandle(const char *name, short path, char ***out, long *size);

VYL_EXTERN_C_END

#endif
