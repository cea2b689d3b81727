/*
 * The internal side of vyl/scheduler.h: the scheduler's entries in the
 * kernel's hooks.
 */
#ifndef VYL_INTERNAL_SCHEDULER_H
#define VYL_INTERNAL_SCHEDULER_H

#include "vyl/scheduler.h"

VYL_EXTERN_C_BEGIN

/* Points the kernel's scheduling hooks at the scheduler (an object's
   scheduler and its lock, the time, deferred calls, main-thread queue
   elements) and adds the free listener that purges what a freed object
   left scheduled; once.  scheduler_init calls it, so a program that starts
   the kernel and the scheduler alone has them. */
void scheduler_install_hooks(void);

VYL_EXTERN_C_END

#endif
