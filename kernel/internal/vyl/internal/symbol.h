/*
 * The internal side of vyl/symbol.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_SYMBOL_H
#define VYL_INTERNAL_SYMBOL_H

#include "vyl/symbol.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void mess_init(void);
t_symbol *lookupsym(const char *text, uint64_t *bucket);
uint64_t rawhash(const char *text);
t_atom_long symtab_total(void);

t_symbol *getdollsym(t_symbol *s, short argc, const t_atom *argv);
long ispound(const t_atom *a);

VYL_EXTERN_C_END

#endif
