/*
 * The internal side of vyl/strings.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_STRINGS_H
#define VYL_INTERNAL_STRINGS_H

#include "vyl/strings.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

int vsnprintf_zero(char *buffer, size_t count, const char *format, va_list args);
char *newstr(const char *text);
void freestring(char *block);

char char_tolower(char c);
char char_toupper(char c);
void upper_string(char *text);
void lower_string(char *text);
void debracket(char *text);
void truncate_zeros(char *text);
void eatzeros(char *text, long integerpart);
const char *OSTypeString(uint32_t code);
char *sqlstring_escape(const char *text);

char *quotestring_copy(const char *text, char *dst, long escaped);
void requote(char *token);
long slash_flags(char *dst, const char *token, long flags);
long slash(char *dst, const char *token);
void unslash(t_symbol **s);

void rand_setseed(uint64_t seed);
long ran1(int32_t *state);
long ran1s(int32_t *state, int32_t *table, int32_t *previous);

/* The platform's tick count: sixtieths of a second of a monotonic clock. */
uint32_t TickCount(void);

VYL_EXTERN_C_END

#ifdef __cplusplus
#include <string>

namespace vyl {
/* The text with &, <, > and " written as markup entities, for the little
   markup that details panes and descriptions show. */
std::string markup_escaped(const char *text);
} // namespace vyl
#endif

#endif
