/*
 * Small text operations: bounded copies, length-prefixed strings, case,
 * trimming, four-character codes, quoting and escaping of message text,
 * version comparison and the kernel's random generator.
 */
#ifndef VYL_STRINGS_H
#define VYL_STRINGS_H

#include <stdarg.h>

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

VYL_EXPORT char *strncpy_zero(char *dst, const char *src, long size);
VYL_EXPORT char *strncat_zero(char *dst, const char *src, long size);
VYL_EXPORT int snprintf_zero(char *buffer, size_t count, const char *format, ...) __attribute__((format(printf, 3, 4)));
VYL_EXPORT void ptoccpy(char *dst, const unsigned char *src);
VYL_EXPORT void ctopcpy(unsigned char *dst, const char *src);
VYL_EXPORT void pstrcpy(const unsigned char *src, unsigned char *dst);
VYL_EXPORT void debug_printf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

VYL_EXPORT const char *quotestring(const char *text);

VYL_EXPORT long versioncmp(const char *a, const char *b);
VYL_EXPORT long versioncanparse(const char *text);

VYL_EXPORT long rerand(void);

VYL_EXPORT void helpstring(void);

VYL_EXTERN_C_END

#endif
