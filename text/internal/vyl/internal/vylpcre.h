/*
 * The regular-expression class "vylpcre" (namespace "nobox"), over PCRE 8,
 * for code, not for users' messages.  Made with two texts, the pattern
 * (compiled for UTF-8 text with character tables of the current locale;
 * null or one that does not compile leaves the object without a pattern,
 * the latter with "PCRE compile error ...") and the substitution text
 * (null for none).  Methods:
 *   "set" (const char *pattern): a new pattern; on an error the old stays.
 *   "set_substitution_string" (const char *text): "%n" stands for group n
 *       of the match, "%%" for a percent sign, "%0" for nothing.
 *   "execute" (const char *subject, t_atomarray **results,
 *       t_string **substituted or null) -> 0 when something matched, else
 *       -1 or the library's negative error (the out-arguments untouched).
 *       The results (the caller frees them) hold for every match the whole
 *       match as one atom (a number or a word when it reads whole as one,
 *       else a symbol of its text), then, when the pattern has groups, an
 *       atom array of groups 1 ... n (a group that took no part is the
 *       empty symbol).  With a substitution text and a place for it, a new
 *       string object of the subject with every match replaced, the
 *       caller's to free.  Texts taken from the subject for atoms are cut
 *       at 32,767 bytes, on a character boundary.
 */
#ifndef VYL_INTERNAL_VYLPCRE_H
#define VYL_INTERNAL_VYLPCRE_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Registers the class once. */
void vylpcre_init(void);

VYL_EXTERN_C_END

#endif
