/*
 * Compressed patcher text for the clipboard and plain text: the patcher's
 * JSON compressed as one zlib stream and written in the memory-block
 * base-64 form, in lines between two marker lines, or as one unbroken
 * "headless" string.  Beside it, two small services: the MD5 digest of
 * bytes as hexadecimal text, and standard base64 (used for image data).
 */
#ifndef VYL_COMPRESSION_H
#define VYL_COMPRESSION_H

#include "vyl/memory.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The most bytes a decompression produces; larger output is refused. */
#define COMPRESSION_MAX_OUTPUT ((t_ptr_int)256 * 1024 * 1024)

/* 1 when the begin marker stands in the first length bytes of text. */
VYL_EXPORT t_kernel_err compression_compressjson_headless(const char *bytes, long length, t_handle out);
VYL_EXPORT t_kernel_err compression_decompressjson_headless(const char *text, long length, t_handle out);

VYL_EXTERN_C_END

#endif
