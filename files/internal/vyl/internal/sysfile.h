/*
 * The internal side of vyl/sysfile.h: what the libraries of Vyl share
 * about file handles beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_SYSFILE_H
#define VYL_INTERNAL_SYSFILE_H

#include "vyl/path_folder.h" /* PATH_ERR_READ_ONLY */
#include "vyl/sysfile.h"

VYL_EXTERN_C_BEGIN

/* Marks the handle's writing as failed, as a failed write does: a file
   being replaced keeps its old contents when the handle closes. */
void sysfile_setfailed(t_filehandle file);
/* The one way a file is saved whole.  Opens a handle whose writes go to a
   temporary file beside the file at the POSIX path (the file a symbolic
   link names, at most 40 links deep); closing the handle flushes the
   temporary file to disk and renames it over the file, which keeps its
   permission bits, while a failed write (or sysfile_setfailed) removes it
   and leaves the file whole.  Temporary files that killed processes left
   beside the file are removed.  A read-only file, or one in a folder this
   process may not write, is refused: "NAME: file is read-only, not saved"
   is posted and PATH_ERR_READ_ONLY given.  Otherwise 0 or the error. */
t_kernel_err sysfile_openreplacing(const char *posix, t_filehandle *out);
/* Replaces the file at the POSIX path with the bytes, through
   sysfile_openreplacing: 0 or the error. */
t_kernel_err sysfile_replace(const char *posix, const void *bytes, t_ptr_size count);
/* Moves a file that could not be read aside as "<file>.bad" (in place of
   an older one), so that the next save keeps what it held: 0 or the
   error. */
t_kernel_err sysfile_setaside(const char *posix);
/* After the last text this thread read with sysfile_readtextfile: when it
   was read in the legacy encoding though it also holds well-formed
   multi-byte UTF-8 (most likely UTF-8 with one damaged byte, whose accented
   letters the legacy reading changes), posts one error naming the file and
   the offset of its first byte that is not UTF-8.  Called by the readers
   that know the file's name. */
void sysfile_text_postlegacyreading(const char *name);

VYL_EXTERN_C_END

#endif
