/*
 * UTF-8 helpers: counting characters, finding a character's byte offset and
 * validating byte strings.
 */
#ifndef VYL_CHARSET_H
#define VYL_CHARSET_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

VYL_EXPORT long charset_utf8_count(const char *text, long *bytecount);
VYL_EXPORT char *charset_utf8_offset(char *text, long index, long *byteoffset);
VYL_EXPORT long charset_isvalidutf8(const char *bytes, long length, long *asciionly);

VYL_EXTERN_C_END

#endif
