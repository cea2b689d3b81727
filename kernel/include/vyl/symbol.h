/*
 * The symbol table: one record per distinct text, never freed, never moved.
 * Also the context digits that may replace a "---" prefix, and dollar-symbol
 * lookup against message arguments.
 */
#ifndef VYL_SYMBOL_H
#define VYL_SYMBOL_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void mess_init(void);
VYL_EXPORT t_symbol *gensym(const char *text);
t_symbol *lookupsym(const char *text, uint64_t *bucket);
uint64_t rawhash(const char *text);
t_atom_long symtab_total(void);

VYL_EXPORT void utils_setcontext(void *receiver, t_atom_long number);
VYL_EXPORT short utils_usecontext(short flag);
VYL_EXPORT long utils_getcontextnumber(void);
VYL_EXPORT long utils_contextinuse(void);

t_symbol *getdollsym(t_symbol *s, short argc, const t_atom *argv);
long ispound(const t_atom *a);

VYL_EXTERN_C_END

#endif
