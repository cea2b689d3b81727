/*
 * Sound-file headers: the header of a WAVE, AIFF or AIFF-C, or NeXT/Sun
 * sound file read into a description, and the header of a new file of
 * those formats written.  No sample data is touched: the caller reads or
 * writes the samples itself at the data offset the header gives.
 * Four-character codes have their first letter in the most significant
 * byte ('AIFF' is 0x41494646).
 */
#ifndef VYL_SNDFILE_H
#define VYL_SNDFILE_H

#include "vyl/fileformat.h"
#include "vyl/path.h"
#include "vyl/pathobject.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* What a sound file's header says.  Compression codes: 'NONE' (signed
   linear integers), 'UNSN' (unsigned 8-bit, WAVE), 'FL32', 'FL64',
   'ALAW', 'ULAW' and '????' (a WAVE encoding not understood). */
typedef struct soundfile_info {
    int32_t sr;              /* frames per second */
    int64_t datasize;        /* bytes of sample data */
    int64_t bytespersample;  /* of one channel */
    t_fourcc filetype;       /* 'WAVE', '.WAV', 'AIFF', 'AIFC', 'ULAW' or 'NxTS' */
    t_fourcc compression;
    char name[128];          /* the name given, cut to fit */
    int32_t bigendian;       /* 1: most significant byte first */
    int32_t channels;
    int64_t frames;          /* datasize / bytesperframe */
    /* AIFF only: copies of the 'INST' and 'MARK' chunks, header included,
       with their numbers in host byte order (sysmem_newptr blocks the
       caller frees).  A field that is not null on entry asks for its copy;
       it is null afterwards when the file has none, and after any failure. */
    void *instrument;
    void *markers;
    int64_t bytesperframe;   /* bytespersample * channels */
    int64_t dataoffset;      /* file position of the first sample byte */
} t_soundfile_info;

/* Reads the header of the named file of the folder.  Type 0 takes the
   file's own type.  0; the error of finding or opening the file; or -1
   for a type that is not a sound file, a header that is not understood,
   or one without channels or sample size. */
VYL_EXPORT t_kernel_err sndfile_info(const char *name, t_pathid path, t_fourcc type, t_soundfile_info *info);

/* Writes the header of a 'WAVE', 'AIFF' (AIFF-C for compressed or float
   samples) or 'ULAW' (NeXT/Sun) file for the data size at the handle's
   position: 0, or -1 for another type or no channels or sample size.
   Write errors are not reported. */
VYL_EXPORT t_kernel_err sndfile_writeheader(t_filehandle file, t_fourcc type, int64_t datasize, long channels,
                                            long bytespersample, long samplerate, t_fourcc compression);

VYL_EXTERN_C_END

#endif
