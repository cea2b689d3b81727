/*
 * The mutex record behind a `t_systhread_mutex` handle, shared with the
 * condition variables, which wait on the POSIX mutex inside it.
 */
#ifndef VYL_SCHEDULER_MUTEX_RECORD_H
#define VYL_SCHEDULER_MUTEX_RECORD_H

#include <pthread.h>

#include "vyl/systhread.h"

struct systhread_mutex {
    pthread_mutex_t m;
};

#endif
