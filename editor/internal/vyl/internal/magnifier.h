/*
 * The magnifier "magnifier": one circular, always-on-top lens per
 * application that shows the patcher under the pointer (or under the lens)
 * at twice its size, as a second working view of it.
 */
#ifndef VYL_INTERNAL_MAGNIFIER_H
#define VYL_INTERNAL_MAGNIFIER_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Registers the class "magnifier" in "nobox", once. */
void magnifier_initclass(void);
/* Makes the one magnifier on first use, then shows or hides its lens;
   answers -1 (and does nothing) without a display, else 0. */
long magnifier_toggle(void);
/* The one magnifier, or null before the first toggle. */
t_object *magnifier_instance(void);

VYL_EXTERN_C_END

#endif
