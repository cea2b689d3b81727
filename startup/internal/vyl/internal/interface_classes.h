/*
 * The interface classes of every subsystem, initialised once in a fixed
 * order by jpatcher_api_init.  The order is one list of named slots; each
 * library's initialiser fills its slot when the start-up wires the layers
 * (the editor's and the windows' only when the program shows windows).  A
 * slot left empty does nothing.
 */
#ifndef VYL_INTERNAL_INTERFACE_CLASSES_H
#define VYL_INTERNAL_INTERFACE_CLASSES_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef void (*t_interface_init)(void);

/* Fills the named slot (again: replaced); -1 for a name not in the list. */
long interface_classes_fill(const char *name, t_interface_init init);
/* Every slot in order, once: the hook of jpatcher_api_init. */
void interface_classes_run(void);

/* The list, for who wants to see it: its length, the name of a slot, and
   whether a slot is filled (0 out of range). */
long interface_classes_count(void);
const char *interface_classes_name(long index);
long interface_classes_filled(long index);

VYL_EXTERN_C_END

#endif
