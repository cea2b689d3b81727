/*
 * The file browser's search: a search text of words, key:value terms,
 * quoted phrases, AND, OR, NOT and parentheses, run as one query on the
 * file database.
 */
#ifndef VYL_UNIBROWSER_SEARCH_H
#define VYL_UNIBROWSER_SEARCH_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Runs a search and stores in the dictionary its rows ("sqlresult": one
   dictionary per row, keyed by column name), its normalised text
   ("optimized") and its terms by key ("elements").  0 when the query ran;
   -1, the dictionary untouched, when the text holds no condition or the
   query failed. */
VYL_EXPORT t_kernel_err unibrowser_search_dosearch(const char *text, struct dictionary *result);

VYL_EXTERN_C_END

#endif
