/*
 * Threads and locks.  Mutex handles are made on first use under one
 * creation lock, so static mutex variables need no start-up order.
 */
#ifndef VYL_SYSTHREAD_H
#define VYL_SYSTHREAD_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct systhread_mutex *t_systhread_mutex;
typedef void *t_systhread;

enum { SYSTHREAD_MUTEX_NORMAL = 0, SYSTHREAD_MUTEX_ERRORCHECK = 1, SYSTHREAD_MUTEX_RECURSIVE = 2 };

VYL_EXPORT long systhread_mutex_new(t_systhread_mutex *pmutex, long flags);
VYL_EXPORT long systhread_mutex_free(t_systhread_mutex mutex);
VYL_EXPORT long systhread_mutex_lock(t_systhread_mutex mutex);
VYL_EXPORT long systhread_mutex_unlock(t_systhread_mutex mutex);
VYL_EXPORT long systhread_mutex_trylock(t_systhread_mutex mutex);
VYL_EXPORT long systhread_mutex_newlock(t_systhread_mutex *pmutex, long flags);

VYL_EXPORT t_systhread systhread_self(void);
VYL_EXPORT long systhread_ismainthread(void);

VYL_EXTERN_C_END

#endif
