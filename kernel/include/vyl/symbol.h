/*
 * The symbol table: one record per distinct text, never freed, never moved.
 * Also the context digits that may replace a "---" prefix, and dollar-symbol
 * lookup against message arguments.
 */
#ifndef VYL_SYMBOL_H
#define VYL_SYMBOL_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

VYL_EXPORT t_symbol *gensym(const char *text);

VYL_EXPORT void utils_setcontext(void *receiver, t_atom_long number);
VYL_EXPORT short utils_usecontext(short flag);
VYL_EXPORT long utils_getcontextnumber(void);
VYL_EXPORT long utils_contextinuse(void);

VYL_EXTERN_C_END

#endif
