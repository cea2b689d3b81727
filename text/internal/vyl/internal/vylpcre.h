/*
 * The regular-expression class "vylpcre" (namespace "nobox"), over PCRE:
 * made with a pattern text (a second, substitution text is accepted and
 * not used yet), the pattern compiled for UTF-8 text and nothing else, so it is
 * case-sensitive.  A pattern that does not compile posts "PCRE compile
 * error ..." and leaves an object that never matches.  Its method
 * "execute" (text, t_atomarray **matches, char **substitution) answers 0
 * and a new array of the whole match and each group as symbols (the
 * caller frees it) on a match, a negative value and the out-arguments
 * untouched otherwise; the substitution out-argument is never written.
 */
#ifndef VYL_INTERNAL_VYLPCRE_H
#define VYL_INTERNAL_VYLPCRE_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Registers the class once. */
void vylpcre_init(void);

VYL_EXTERN_C_END

#endif
