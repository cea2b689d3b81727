/*
 * The internal side of vyl/types.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_TYPES_H
#define VYL_INTERNAL_TYPES_H

#include "vyl/types.h"

#ifdef __cplusplus
/* Functions of other shapes (constructors, free functions, walk callbacks)
   are stored as methods; the detour through a function of no arguments
   says the cast is meant. */
template <typename F>
inline method as_method(F *fn)
{
    return reinterpret_cast<method>(reinterpret_cast<void (*)()>(fn));
}

static_assert(sizeof(t_symbol) == 16, "symbol is two words");
static_assert(sizeof(t_atom) == 16 && offsetof(t_atom, a_w) == 8, "atom: type then value");
static_assert(sizeof(t_object) == 32, "object header is four words");
static_assert(offsetof(t_object, o_magic) == 8, "magic follows the method list");
static_assert(sizeof(t_messlist) == 24, "method-list entry is 24 bytes");
static_assert(sizeof(t_class) == 152, "class record is 152 bytes");
static_assert(offsetof(t_class, c_tiny) == 24 && offsetof(t_class, c_noinlet) == 25, "bytes after the size");
static_assert(offsetof(t_class, c_filename) == 32 && offsetof(t_class, c_flags) == 56, "class record layout");
static_assert(offsetof(t_class, c_messlist) == 72 && offsetof(t_class, c_obexoffset) == 96, "class record layout");
static_assert(offsetof(t_class, c_superclass) == 136, "superclass is the last named field");
#endif

#endif
