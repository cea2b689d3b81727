/*
 * A fixed-size ring of fixed-size elements shared by exactly one producer
 * thread and one consumer thread, with no lock and no allocation on push or
 * pop.  Each counter advances by two per operation and is odd while its
 * owner copies, so the other side can tell "full"/"empty" from "busy".
 */
#ifndef VYL_LOCKFREEQUEUE_H
#define VYL_LOCKFREEQUEUE_H

#include "vyl/types.h"
#include <stdint.h>

VYL_EXTERN_C_BEGIN

typedef struct _lockfreequeue {
    volatile uint32_t writecount; /* changed only with atomic increments */
    volatile uint32_t readcount;
    uint64_t capacity;            /* a power of two */
    uint64_t span;                /* twice the capacity */
    uint64_t elementsize;         /* a power of two, in bytes */
    char *storage;
} t_lockfreequeue;

enum {
    LOCKFREEQUEUE_OK = 0,
    LOCKFREEQUEUE_FULL_OR_EMPTY = 1,
    LOCKFREEQUEUE_BUSY = 2
};

VYL_EXTERN_C_END

#endif
