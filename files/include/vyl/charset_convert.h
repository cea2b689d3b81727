/*
 * Character sets at the border: a converter object between two named
 * encodings (iconv underneath), detection of a text file's encoding, form C
 * normalisation, UTF-16 to and from UTF-8, URL percent-encoding and the
 * quoting of names that hold blanks.  Every new block comes from
 * sysmem_newptr and goes back through sysmem_freeptr.
 */
#ifndef VYL_CHARSET_CONVERT_H
#define VYL_CHARSET_CONVERT_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The object of the class "charset_converter" (namespace "nobox"), made by
   object_new with the source and target encoding symbols ("utf-8",
   "macroman", ...).  Its A_CANT method "convert"(input, length, &output,
   &outlength) answers 0 with a new block of exactly the converted bytes. */
typedef struct charset_converter {
    t_object c_ob;
    void *c_cd;         /* iconv descriptor, null when not open */
    const char *c_from; /* converter names of the encodings */
    const char *c_to;
} t_charset_converter;

/* Registers the class and makes the encoding symbols; later calls do nothing. */
VYL_EXPORT void charset_init(void);

/* Converts with a temporary converter; the result always ends with a zero
   byte, which the length counts.  0 or a t_kernel_err code. */
VYL_EXPORT t_kernel_err charset_convert(t_symbol *from, const char *in, long inlength, t_symbol *to, char **out,
                                        long *outlength);

/* "utf-8", "utf-16be", "utf-16le", "macroman" or "binary".  *asciionly is 1
   when no byte from 0x80 up was met in a valid UTF-8 text. */
VYL_EXPORT t_symbol *charset_whichencoding(const char *text, long length, long *asciionly);

/* Percent-encodes a zero-terminated text; output holds at least three times
   its length plus one bytes.  0, or -1 for a null argument. */
VYL_EXPORT long charset_urlencode(const char *in, char *out);

/* 1 with a new block holding the text in form C (NFC), 0 when nothing had to
   change (ASCII, not UTF-8, nothing given). */
VYL_EXPORT long vylstring_conform(const char *text, long length, char **out, long *outlength);

/* A new zero-terminated UTF-8 block from UTF-16 units (length 0: up to the
   first zero unit), in form C. */
VYL_EXPORT char *UnicodeToUTF8(const unsigned short *units, long length, long *outlength);
VYL_EXPORT char *charset_unicodetoutf8(const unsigned short *units, long length, long *outlength);
/* A new block of UTF-16 units and a zero unit; *length is the unit count.
   Bytes of text that is not UTF-8 become '*' (and an error is posted). */
VYL_EXPORT unsigned short *UTF8ToUnicode(const char *text, long *length);
VYL_EXPORT unsigned short *charset_utf8tounicode(const char *text, long *length);

/* The text, or a quoted copy when it holds a blank and is not already in
   quotes.  The copy lives in a buffer of the calling thread until its next
   call. */
VYL_EXPORT const char *mayquote(const char *text);

VYL_EXTERN_C_END

#endif
