/*
 * The internal side of vyl/translation.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_TRANSLATION_H
#define VYL_INTERNAL_TRANSLATION_H

#include "vyl/translation.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* 1 when two language names name one language ("English (en)", "en", "en-GB"). */
long translation_matchsym(t_symbol *a, t_symbol *b);
int snprintf_tr(char *buffer, size_t size, const char *format, ...);

/* Installs the table (symbol -> symbol, held as data) the lookups read. */
void translation_core_map(t_hashtab *table);

/* Start-up: the translations folder and the chosen language's table. */
void translation_init(void);
/* The application object's preference "translation". */
void translation_initpreferences(void);
void translation_prefsloaded(long event, short path);
/* Records the language chosen for the next start; English for the empty
   symbol or a name matching "en".  Non-zero, with an error posted, for a
   language without a translation folder. */
t_kernel_err translation_set(t_symbol *name);
/* The system's first preferred language: its code and display name. */
void translation_getpreferredlanguage(t_symbol **code, t_symbol **name);
/* The chosen translation's interface files take the place of the English ones. */
void translation_initpaths(void);

VYL_EXTERN_C_END

#endif
