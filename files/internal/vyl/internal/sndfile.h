/*
 * The internal side of vyl/sndfile.h: the header readers over a handle
 * already open (a file, or a block of memory made to look like one).
 */
#ifndef VYL_INTERNAL_SNDFILE_H
#define VYL_INTERNAL_SNDFILE_H

#include "vyl/sndfile.h"

VYL_EXTERN_C_BEGIN

/* sndfile_info under its internal name. */
t_kernel_err soundfile_info(const char *name, t_pathid path, t_fourcc type, t_soundfile_info *info);

/* Reads the header of the open file as the type ('WAVE', '.WAV', 'AIFF',
   'AIFC', 'ULAW' or 'NxTS') into the description, from the file's start:
   0 or -1 as sndfile_info, whose checks of channels and sample size, frame
   count and name it leaves to the caller.  The handle stays open. */
t_kernel_err soundfile_readheader(t_filehandle file, t_fourcc type, t_soundfile_info *info);
/* Frees the instrument and marker copies of the description. */
void soundfile_freecopies(t_soundfile_info *info);

VYL_EXTERN_C_END

#ifdef __cplusplus
/* The four-character code of the text, its first letter most significant. */
constexpr t_fourcc soundfile_code(const char *c)
{
    return t_fourcc(static_cast<unsigned char>(c[0])) << 24 | t_fourcc(static_cast<unsigned char>(c[1])) << 16 |
           t_fourcc(static_cast<unsigned char>(c[2])) << 8 | t_fourcc(static_cast<unsigned char>(c[3]));
}
#endif

#endif
