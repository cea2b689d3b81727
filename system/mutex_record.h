/*
 * The mutex record behind a `t_systhread_mutex` handle, shared with the
 * condition variables, which wait on the POSIX mutex inside it.  The record
 * keeps the release of the heap it came from, so a mutex made before the
 * start-up filled the heap hooks is still released to its own heap.
 */
#ifndef VYL_SCHEDULER_MUTEX_RECORD_H
#define VYL_SCHEDULER_MUTEX_RECORD_H

#include <pthread.h>

#include "vyl/systhread.h"

struct systhread_mutex {
    pthread_mutex_t m;
    void (*release)(void *block);
};

#endif
