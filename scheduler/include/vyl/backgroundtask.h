/*
 * Background tasks: a task function and then its completion function run for
 * each request on one of four worker threads, taken in request order.
 * Requests can be cancelled while queued, or waited for, singly or all those
 * of one object.  Workers start with the first request and stop at shutdown.
 */
#ifndef VYL_BACKGROUNDTASK_H
#define VYL_BACKGROUNDTASK_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct _backgroundtask;
typedef void (*t_backgroundtask_fn)(t_object *owner, void *args, struct _backgroundtask *task);

typedef struct _backgroundtask {
    long flags;
    volatile long state; /* BACKGROUNDTASK_QUEUED, _RUNNING or _DONE */
    long reserved;
    t_object *owner;
    void *args;
    t_backgroundtask_fn task;
    t_backgroundtask_fn completion;
} t_backgroundtask;

enum {
    BACKGROUNDTASK_DONE = 0,
    BACKGROUNDTASK_QUEUED = 1,
    BACKGROUNDTASK_RUNNING = 2
};

enum { BACKGROUNDTASK_WORKER_COUNT = 4 };

VYL_EXPORT long backgroundtask_execute(t_object *owner, void *args, t_backgroundtask_fn task,
                                       t_backgroundtask_fn completion, t_backgroundtask **request,
                                       long flags);
VYL_EXPORT long backgroundtask_execute_method(t_object *obj, t_symbol *sel, long argc, t_atom *argv,
                                              t_object *cbobj, t_symbol *cbsel, long cbargc,
                                              t_atom *cbargv, t_backgroundtask **request,
                                              long flags);
VYL_EXPORT long backgroundtask_cancel(t_backgroundtask *request);
VYL_EXPORT long backgroundtask_join(t_backgroundtask *request);
VYL_EXPORT long backgroundtask_purge_object(t_object *obj);
VYL_EXPORT long backgroundtask_join_object(t_object *obj);

VYL_EXTERN_C_END

#endif
