/*
 * Conversion of Mac Roman text, the encoding of older documents, to UTF-8.
 */
#ifndef VYL_CHARSET_MACROMAN_H
#define VYL_CHARSET_MACROMAN_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* A new memory block (freed with sysmem_freeptr) holding the UTF-8 text of
   `length` Mac Roman bytes (negative: up to the NUL) and a NUL; its length
   goes to *outlength when given.  Null when out of memory. */
VYL_EXPORT char *charset_macromantoutf8(const char *text, long length, long *outlength);
/* The symbol itself when its text is valid UTF-8, else the symbol of its
   text read as Mac Roman. */
VYL_EXPORT t_symbol *charset_macromantoutf8_sym(t_symbol *s);

VYL_EXTERN_C_END

#endif
