/*
 * The patcher document.  Until the patcher class itself exists, this holds
 * only what the kernel asks of a patcher: its top patcher and its
 * outlets-disabled flag.
 */
#ifndef VYL_JPATCHER_H
#define VYL_JPATCHER_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The outermost patcher of the nesting chain. */
VYL_EXPORT t_object *jpatcher_get_toppatcher(t_object *patcher);
/* Non-zero while the patcher's outlets are disabled (after a stack overflow). */
VYL_EXPORT char jpatcher_get_outletsdisabled(t_object *patcher);
VYL_EXPORT void jpatcher_set_outletsdisabled(t_object *patcher, char value);

VYL_EXTERN_C_END

#endif
