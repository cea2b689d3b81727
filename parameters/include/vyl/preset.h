/*
 * Taking part in presets: an object's "preset" method adds the messages
 * that give its state back, while a preset box stores a slot.  Outside a
 * store each call does nothing.
 */
#ifndef VYL_PRESET_H
#define VYL_PRESET_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* One message from the type letters ("l" long, "f" float, "s" symbol, "o"
   object) and the values after them. */
VYL_EXPORT void preset_store(const char *format, ...);

/* The message: the object, its class name, "int", the value. */
VYL_EXPORT void preset_int(void *object, t_atom_long value);

/* The message: the object, its class name, "set", the value. */
VYL_EXPORT void preset_set(void *object, t_atom_long value);

VYL_EXTERN_C_END

#endif
