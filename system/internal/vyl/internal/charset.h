/*
 * The internal side of vyl/charset.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_CHARSET_H
#define VYL_INTERNAL_CHARSET_H

#include "vyl/charset.h"

VYL_EXTERN_C_BEGIN

/* The offset of the first byte of the text that does not begin a
   well-formed UTF-8 sequence, or -1 when every sequence is well formed;
   *multibyte tells whether some well-formed sequence is longer than one
   byte (so that the text holds UTF-8 besides the faults). */
long charset_utf8_firstinvalid(const char *bytes, long length, long *multibyte);

VYL_EXTERN_C_END

#endif
