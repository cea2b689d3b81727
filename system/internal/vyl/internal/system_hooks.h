/*
 * What the system layer asks of the layers above it: where it reports a
 * caller's mistake, the heap its small records (mutexes) come from, which
 * tables that make a mutex per bucket make by the million, and what a
 * thread leaves behind when it ends.  The kernel points it at its error
 * posting, its small-block pool and its outlets' per-thread records when it
 * starts (obex_init); while it is empty, reports go to the system log,
 * records to the C heap, and an ending thread leaves nothing to free.
 */
#ifndef VYL_INTERNAL_SYSTEM_HOOKS_H
#define VYL_INTERNAL_SYSTEM_HOOKS_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct _system_hooks {
    /* Reports a caller's mistake, one line of text. */
    void (*error)(const char *text);
    /* A block of the size, or null; and its release. */
    void *(*small_alloc)(size_t size);
    void (*small_free)(void *block);
    /* Frees what the layers above keep for the calling thread, as a thread
       of systhread_create ends. */
    void (*thread_end)(void);
} t_system_hooks;


/* The one table; entries are set at start-up, before other threads run. */
extern t_system_hooks g_system_hooks;

/* Reports through the error hook, else to the system log. */
void system_error(const char *text);

VYL_EXTERN_C_END

#endif
