/*
 * Private to the symbol table: the array of static symbols and the lookup
 * that the message-symbol globals are bound through.
 */
#ifndef VYL_KERNEL_SYMTAB_STATIC_H
#define VYL_KERNEL_SYMTAB_STATIC_H

#include "vyl/types.h"

namespace vyl::symtab {

enum { STATIC_SYMBOL_COUNT = 537 };

extern t_symbol static_symbols[STATIC_SYMBOL_COUNT];

/* The static record of a text, by a linear search; start-up use only. */
t_symbol *static_symbol(const char *text);

} // namespace vyl::symtab

#endif
