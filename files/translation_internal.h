/*
 * The readers of translation files, for the translation folder's loader
 * and its tests: each adds the entries it reads to the table (English
 * text to translation, both symbols).
 */
#ifndef VYL_FILES_TRANSLATION_INTERNAL_H
#define VYL_FILES_TRANSLATION_INTERNAL_H

#include "vyl/internal/hashtab.h"

/* One entry per line: the first field the English text, the last the
   translation. */
void translation_readcsv(const char *text, t_hashtab *table);
/* A sequence of double-quoted strings, read as key and value pairs. */
void translation_readpairs(const char *text, t_hashtab *table);

#endif
