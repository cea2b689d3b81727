/*
 * Mac Roman, the encoding of older documents, to and from UTF-8, through two
 * shared converters made on first use.
 */
#ifndef VYL_CHARSET_MACROMAN_H
#define VYL_CHARSET_MACROMAN_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* A new memory block (freed with sysmem_freeptr) holding the converted text
   of `length` bytes (negative: the text up to and including its zero byte)
   and a zero byte; its length, without that zero, goes to *outlength.  Null
   when the converter cannot be made or the text does not convert (outlength
   is then left alone). */
VYL_EXPORT char *charset_macromantoutf8(const char *text, long length, long *outlength);
VYL_EXPORT char *charset_utf8tomacroman(const char *text, long length, long *outlength);
/* The symbol itself when its text is valid UTF-8, else the symbol of its
   text read as Mac Roman. */
VYL_EXPORT t_symbol *charset_macromantoutf8_sym(t_symbol *s);

VYL_EXTERN_C_END

#endif
