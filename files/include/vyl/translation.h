/*
 * Interface translation: one table from English texts to the texts of the
 * chosen language, installed by translation_core_map.  Without a table, or
 * for a text it lacks, every text stands for itself.
 */
#ifndef VYL_TRANSLATION_H
#define VYL_TRANSLATION_H

#include <stddef.h>

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

VYL_EXPORT t_symbol *gensym_tr(const char *text);
VYL_EXPORT const char *str_tr(const char *text);
VYL_EXPORT t_symbol *symbol_tr(t_symbol *s);
/* Installs the table (symbol -> symbol, held as data) the lookups read. */
VYL_EXPORT void translation_core_map(struct hashtab *table);
/* Formats with the translated format, unless its conversions differ from
   the English one's: a translation must not read arguments it was not given. */
VYL_EXPORT int sprintf_tr(char *buffer, const char *format, ...);

VYL_EXTERN_C_END

#endif
