/*
 * Critical regions: recursive locks that the owning thread may enter again.
 * A null region, or one whose bits are all set (CRITICAL_DEFAULT), names the
 * default region: the one lock through which code excludes the scheduler
 * (the global scheduler runs its clocks inside it).
 */
#ifndef VYL_CRITICAL_H
#define VYL_CRITICAL_H

#include "vyl/systhread.h"

VYL_EXTERN_C_BEGIN

typedef t_systhread_mutex t_critical;

#define CRITICAL_DEFAULT ((t_critical)(intptr_t)-1)

VYL_EXPORT void critical_new(t_critical *region);
VYL_EXPORT void critical_free(t_critical region);
VYL_EXPORT long critical_enter(t_critical region);
VYL_EXPORT long critical_exit(t_critical region);
/* 0 when entered. */
VYL_EXPORT short critical_tryenter(t_critical region);

VYL_EXTERN_C_END

#endif
