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

/* Start-up: the translations folder and the chosen language's table. */
void translation_init(void);
/* The application object's preference "translation". */
void translation_initpreferences(void);
void translation_prefsloaded(long event, short path);
/* Records the language chosen for the next start; English for the empty
   symbol or a name matching "en".  Non-zero, with an error posted, for a
   language without a translation folder. */
VYL_EXPORT t_kernel_err translation_set(t_symbol *name);
/* The system's first preferred language: its code and display name. */
VYL_EXPORT void translation_getpreferredlanguage(t_symbol **code, t_symbol **name);
/* The chosen translation's interface files take the place of the English ones. */
void translation_initpaths(void);
/* The folder holding a named interface definition file; 0 when found. */
VYL_EXPORT short translation_getinterfacepath(const char *filename, short *path);

VYL_EXTERN_C_END

#endif
