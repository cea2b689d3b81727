// What the character-set files share: the one conversion loop over an iconv
// descriptor, and the table from encoding symbols to iconv names.
#ifndef VYL_FILES_CHARSET_INTERNAL_H
#define VYL_FILES_CHARSET_INTERNAL_H

#include <iconv.h>

#include "vyl/types.h"

namespace vyl::charset {

/* The iconv name of an encoding symbol, or null when the table lacks it. */
const char *converter_name(t_symbol *encoding);

/* Converts the whole input into a new block of exactly the produced bytes
   (with one more zero byte after them, not counted).  Posts and answers -1
   when iconv fails, -4 when memory runs out; *out is then null. */
t_kernel_err convert_block(iconv_t cd, const char *in, long length, char **out, long *outlength);

/* The encoding symbols, made by charset_init. */
struct Encodings {
    t_symbol *utf8, *utf16, *utf16be, *utf16le, *latin1, *ascii, *macroman, *msansi, *shiftjis, *binary;
};
const Encodings &encodings();

} // namespace vyl::charset

#endif
