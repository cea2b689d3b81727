/*
 * Interface translation.  No translation table is installed yet, so every
 * text stands for itself.
 */
#ifndef VYL_TRANSLATION_H
#define VYL_TRANSLATION_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

VYL_EXPORT t_symbol *gensym_tr(const char *text);
VYL_EXPORT const char *str_tr(const char *text);

VYL_EXTERN_C_END

#endif
