/*
 * The internal side of vyl/sysfile.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_SYSFILE_H
#define VYL_INTERNAL_SYSFILE_H

#include "vyl/sysfile.h"

VYL_EXTERN_C_BEGIN

/* For the last text this thread read with sysfile_readtextfile: when it was
   read in the legacy encoding though it also holds well-formed multi-byte
   UTF-8 (most likely UTF-8 with a damaged byte), the offset of its first
   byte that is not UTF-8; otherwise -1.  The reader that knows the file's
   name tells the user. */
long sysfile_text_legacyoffset(void);

VYL_EXTERN_C_END

#endif
