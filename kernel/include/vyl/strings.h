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
int vsnprintf_zero(char *buffer, size_t count, const char *format, va_list args);
VYL_EXPORT void ptoccpy(char *dst, const unsigned char *src);
VYL_EXPORT void ctopcpy(unsigned char *dst, const char *src);
VYL_EXPORT void pstrcpy(const unsigned char *src, unsigned char *dst);
char *newstr(const char *text);
void freestring(char *block);
VYL_EXPORT void debug_printf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

char char_tolower(char c);
char char_toupper(char c);
void upper_string(char *text);
void lower_string(char *text);
void debracket(char *text);
void truncate_zeros(char *text);
void eatzeros(char *text, long integerpart);
const char *OSTypeString(uint32_t code);
char *sqlstring_escape(const char *text);

VYL_EXPORT const char *quotestring(const char *text);
char *quotestring_copy(const char *text, char *dst, long escaped);
void requote(char *token);
long slash_flags(char *dst, const char *token, long flags);
long slash(char *dst, const char *token);
void unslash(t_symbol **s);

VYL_EXPORT long versioncmp(const char *a, const char *b);
VYL_EXPORT long versioncanparse(const char *text);

void rand_setseed(uint64_t seed);
VYL_EXPORT long rerand(void);
long ran1(int32_t *state);
long ran1s(int32_t *state, int32_t *table, int32_t *previous);

VYL_EXPORT void helpstring(void);

/* The platform's tick count: sixtieths of a second of a monotonic clock. */
uint32_t TickCount(void);

VYL_EXTERN_C_END

#endif
