/*
 * Numbers as text, independent of the user's locale: every reader and
 * writer of message text, JSON and saved files formats and parses numbers
 * through these calls, so a decimal comma never reaches a document.
 * Each formatter writes at most `size` bytes including the NUL and returns
 * the length of the full text (like snprintf).
 */
#ifndef VYL_NUMTEXT_H
#define VYL_NUMTEXT_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

int numtext_format_long(char *buf, size_t size, t_atom_long value);            /* "%lld" */
int numtext_format_fixed(char *buf, size_t size, double value, int decimals);  /* "%.*f" */
int numtext_format_general(char *buf, size_t size, double value, int digits);  /* "%.*g" */
int numtext_format_shortest(char *buf, size_t size, double value);             /* shortest text that reads back exactly */

/* Read a number at the start of text the way scanf's "%lld" and "%lf" do
   (leading blanks, sign, as many characters as fit).  Return the end of the
   number, or NULL when none could be read (out left alone). */
const char *numtext_parse_long(const char *text, t_atom_long *out);
const char *numtext_parse_double(const char *text, double *out);
/* The same read straight into a float ("%f"), rounded once, as scanf does. */
const char *numtext_parse_float(const char *text, float *out);

VYL_EXTERN_C_END

#endif
