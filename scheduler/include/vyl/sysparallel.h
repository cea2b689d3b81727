/*
 * Parallel tasks: one job split into up to 64 workers that run at the same
 * time on a pool of reused threads, the last worker on the calling thread;
 * execution returns once every worker is done.  Low-priority tasks share one
 * pool; medium, high and own-pool tasks each get a pool of their own.
 */
#ifndef VYL_SYSPARALLEL_H
#define VYL_SYSPARALLEL_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

enum { SYSPARALLEL_MAX_WORKERS = 64 };

enum {
    SYSPARALLEL_PRIORITY_LOW = 0,
    SYSPARALLEL_PRIORITY_MEDIUM = 4,
    SYSPARALLEL_PRIORITY_HIGH = 8,
    SYSPARALLEL_PRIORITY_OWN_POOL_A = 0x20,
    SYSPARALLEL_PRIORITY_OWN_POOL_B = 0x80
};

struct _sysparallel_worker;
struct _sysparallel_pool;
typedef long (*t_sysparallel_worker_fn)(struct _sysparallel_worker *worker);

typedef struct _sysparallel_task {
    t_object ob;
    void *obex;
    void *data;
    t_sysparallel_worker_fn workerproc;
    long workercount;
    struct _sysparallel_worker **workers; /* SYSPARALLEL_MAX_WORKERS slots */
    char priority;
    char benchmark;
    long iteration;
    double begintime;
    double endtime;
    volatile long cancel;
    struct _sysparallel_pool *ownpool;
    long maxworkercount;
} t_sysparallel_task;

typedef struct _sysparallel_worker {
    t_object ob;
    void *obex;
    void *data;
    t_sysparallel_worker_fn workerproc;
    t_sysparallel_task *task;
    long id;
    double begintime;
    double endtime;
} t_sysparallel_worker;

VYL_EXPORT long sysparallel_processorcount(void);
VYL_EXPORT t_sysparallel_task *sysparallel_task_new(void *data, t_sysparallel_worker_fn workerproc,
                                                   long workercount);
VYL_EXPORT long sysparallel_task_workercount(t_sysparallel_task *task, long n);
VYL_EXPORT long sysparallel_task_execute(t_sysparallel_task *task);
VYL_EXPORT void sysparallel_task_data(t_sysparallel_task *task, void *data);
VYL_EXPORT void sysparallel_task_cancel(t_sysparallel_task *task);
VYL_EXPORT void sysparallel_task_free(t_sysparallel_task *task);
VYL_EXPORT void sysparallel_task_benchprint(t_sysparallel_task *task);

VYL_EXTERN_C_END

#endif
