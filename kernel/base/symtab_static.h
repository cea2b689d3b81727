/*
 * Private to the symbol table: the array of static symbols and the lookup
 * that the message-symbol globals are bound through.
 */
#ifndef VYL_KERNEL_SYMTAB_STATIC_H
#define VYL_KERNEL_SYMTAB_STATIC_H

#include "vyl/types.h"

namespace vyl::symtab {

enum { STATIC_SYMBOL_COUNT = 537 };

/* Hidden: the kernel is linked into the program, so that a slot's address
   is one operand relative to the instruction, not a load from the global
   offset table. */
extern t_symbol static_symbols[STATIC_SYMBOL_COUNT] __attribute__((visibility("hidden")));

/* The slots of the selectors every typed send compares with its outlet's
   type: a slot's address is fixed when the program is linked, so that the
   compare reads no symbol pointer from memory. */
enum { STATIC_SLOT_INT = 45, STATIC_SLOT_FLOAT = 46, STATIC_SLOT_BANG = 147 };

/* The slot of "#N", whose bound object (the class factory) every untyped
   delivery of a message tells apart. */
enum { STATIC_SLOT_POUND_N = 2 };

/* The static record of a text, by a linear search; start-up use only. */
t_symbol *static_symbol(const char *text);

} // namespace vyl::symtab

#endif
