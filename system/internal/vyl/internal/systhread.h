/*
 * The internal side of vyl/systhread.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_SYSTHREAD_H
#define VYL_INTERNAL_SYSTHREAD_H

#include "vyl/systhread.h"
#include "vyl/types.h"

#ifdef __cplusplus
namespace vyl {

/* Holds a system mutex for a scope.  The second form first makes the
   mutex in *slot, of the given kind, when it does not exist yet (as
   systhread_mutex_newlock does). */
class SysMutexLock {
public:
    explicit SysMutexLock(t_systhread_mutex mutex) : mutex_(mutex) { systhread_mutex_lock(mutex_); }
    SysMutexLock(t_systhread_mutex *slot, long kind)
    {
        systhread_mutex_newlock(slot, kind);
        mutex_ = *slot;
    }
    ~SysMutexLock() { systhread_mutex_unlock(mutex_); }
    SysMutexLock(const SysMutexLock &) = delete;
    SysMutexLock &operator=(const SysMutexLock &) = delete;

private:
    t_systhread_mutex mutex_;
};

} // namespace vyl
#endif

VYL_EXTERN_C_BEGIN

/* Start-up: the keys, the main thread and its stack limit.  Called once at
   the start of the early start-up, before any other thread exists. */
void systhread_init(void);
void systhread_shutdown(void);

/* Threads.  stacksize and flags are not used: threads get default
   attributes.  Threads end only by themselves. */
long systhread_detach(t_systhread thread);
long systhread_equal(t_systhread a, t_systhread b);
long systhread_set_name(const char *name);

/* The calling thread's stack size, and the lowest stack address it may use
   (its stack's real low end plus a 64 KiB margin). */
long systhread_getstacksize(void);

/* Thread tests. */
void systhread_timerstacksetup(void);
void systhread_markasaudiothread_begin(void);
void systhread_markasaudiothread_end(void);
long systhread_isaudiothread(void);

/* Condition variables. */
/* Waits at most the given seconds from now (a longer wait than a year is
   cut to a year); ETIMEDOUT when not signalled in time. */
long systhread_cond_timedwait(t_systhread_cond cond, t_systhread_mutex mutex,
                              double seconds);

VYL_EXTERN_C_END

#endif
