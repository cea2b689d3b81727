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

VYL_EXTERN_C_END

#endif
