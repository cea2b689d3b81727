/*
 * The internal side of vyl/compression.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_COMPRESSION_H
#define VYL_INTERNAL_COMPRESSION_H

#include "vyl/compression.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* 1 when the begin marker stands in the first length bytes of text. */
long compression_istextcompressedjson(const char *text, long length);
t_kernel_err compression_compressjson(const char *bytes, long length, t_handle out);
/* The handle receives the bytes, NUL-terminated; it is left untouched when
   no data is found. */
t_kernel_err compression_decompressjson(const char *text, long length, t_handle out);

/* *text receives a new 33-byte block of 32 lowercase hex digits. */
t_kernel_err md5_hash(const char *bytes, long length, char **text);

/* Standard base64 in new zero-filled blocks, freed with sysmem_freeptr.
   The encoders' length counts the terminating NUL. */
t_kernel_err b64_encode_nonl(const char *bytes, long length, char **text, long *textlength);
t_kernel_err b64_doencode(const char *bytes, long length, char **text, long *textlength, long linebreaks);
t_kernel_err b64_unencode_nonl(const char *text, long length, char **bytes, long *bytelength);
t_kernel_err b64_dounencode(const char *text, long length, char **bytes, long *bytelength, long linebreaks);

VYL_EXTERN_C_END

#endif
