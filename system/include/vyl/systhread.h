/*
 * The thread layer: threads started through one trampoline (priority and
 * floating-point mode), thread-specific keys, tests for the main, scheduler
 * and audio threads, stack limits, mutexes (with a variant made on first
 * use), condition variables with a relative timed wait, and two kinds of
 * reader-writer lock behind one table of operations.  Everything here may be
 * called from any thread.  Results are 0 for success, a platform error
 * number or -1 otherwise.
 */
#ifndef VYL_SYSTHREAD_H
#define VYL_SYSTHREAD_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef void *t_systhread;                       /* a POSIX thread handle */
typedef void *(*t_systhread_fn)(void *arg);      /* its result is the thread's exit status */
typedef unsigned int t_systhread_key;
typedef struct systhread_mutex *t_systhread_mutex;
typedef struct systhread_cond *t_systhread_cond;
typedef struct systhread_rwlock *t_systhread_rwlock;

/* Mutex kinds are bits: bit 1 (recursive) wins over bit 0 (error-checking). */
enum {
    SYSTHREAD_MUTEX_NORMAL = 0,
    SYSTHREAD_MUTEX_ERRORCHECK = 1,
    SYSTHREAD_MUTEX_RECURSIVE = 2
};

/* Reader-writer lock kinds. */
enum {
    SYSTHREAD_RWLOCK_NORMAL = 0, /* the system's reader-writer lock */
    SYSTHREAD_RWLOCK_LITE = 1    /* a spinning lock for short holds; readers take no system lock */
};

/* Priorities run from SYSTHREAD_PRIORITY_MIN to SYSTHREAD_PRIORITY_MAX;
   0 is the platform's default. */
enum {
    SYSTHREAD_PRIORITY_MIN = -30,
    SYSTHREAD_PRIORITY_DEFAULT = 0,
    SYSTHREAD_PRIORITY_MAX = 30
};

/* Start-up: the keys, the main thread and its stack limit.  Called once at
   the start of the early start-up, before any other thread exists. */
VYL_EXPORT void systhread_init(void);
VYL_EXPORT void systhread_shutdown(void);

/* Thread-specific keys; keys have no destructors. */
VYL_EXPORT long systhread_key_create(t_systhread_key *key, void (*destructor)(void *));
VYL_EXPORT long systhread_key_delete(t_systhread_key key);
VYL_EXPORT long systhread_setspecific(t_systhread_key key, const void *value);
VYL_EXPORT void *systhread_getspecific(t_systhread_key key);

/* Threads.  stacksize and flags are not used: threads get default
   attributes.  Threads end only by themselves. */
VYL_EXPORT long systhread_create(t_systhread_fn fn, void *arg, long stacksize, long priority,
                                 long flags, t_systhread *thread);
VYL_EXPORT void systhread_exit(long status);
VYL_EXPORT long systhread_join(t_systhread thread, long *status);
VYL_EXPORT long systhread_detach(t_systhread thread);
VYL_EXPORT long systhread_terminate(t_systhread thread);
VYL_EXPORT t_systhread systhread_self(void);
VYL_EXPORT long systhread_equal(t_systhread a, t_systhread b);
/* n > 0: n milliseconds; n <= 0: -n microseconds. */
VYL_EXPORT void systhread_sleep(long n);
VYL_EXPORT long systhread_setpriority(t_systhread thread, long priority);
VYL_EXPORT long systhread_getpriority(t_systhread thread);
VYL_EXPORT void systhread_eliminatedenormals(void);
VYL_EXPORT long systhread_set_name(const char *name);

/* The calling thread's stack size, and the lowest stack address it may use
   (its stack's real low end plus a 64 KiB margin). */
VYL_EXPORT long systhread_getstacksize(void);
VYL_EXPORT void *systhread_getstackbase(void);

/* Thread tests. */
VYL_EXPORT long systhread_ismainthread(void);
VYL_EXPORT void systhread_timerstacksetup(void);
VYL_EXPORT long systhread_istimerthread(void);
VYL_EXPORT void systhread_markasaudiothread_begin(void);
VYL_EXPORT void systhread_markasaudiothread_end(void);
VYL_EXPORT long systhread_isaudiothread(void);

/* Mutexes.  trylock answers 0 when the mutex was taken. */
VYL_EXPORT long systhread_mutex_new(t_systhread_mutex *pmutex, long flags);
VYL_EXPORT long systhread_mutex_free(t_systhread_mutex mutex);
VYL_EXPORT long systhread_mutex_lock(t_systhread_mutex mutex);
VYL_EXPORT long systhread_mutex_unlock(t_systhread_mutex mutex);
VYL_EXPORT long systhread_mutex_trylock(t_systhread_mutex mutex);
/* Makes *pmutex on first use (one mutex even when threads race), then
   locks it: for process-wide mutexes kept in zero-initialised variables. */
VYL_EXPORT long systhread_mutex_newlock(t_systhread_mutex *pmutex, long flags);

/* Condition variables. */
VYL_EXPORT long systhread_cond_new(t_systhread_cond *pcond);
VYL_EXPORT long systhread_cond_free(t_systhread_cond cond);
VYL_EXPORT long systhread_cond_wait(t_systhread_cond cond, t_systhread_mutex mutex);
/* Waits at most the given seconds from now (a longer wait than a year is
   cut to a year); ETIMEDOUT when not signalled in time. */
VYL_EXPORT long systhread_cond_timedwait(t_systhread_cond cond, t_systhread_mutex mutex,
                                         double seconds);
VYL_EXPORT long systhread_cond_signal(t_systhread_cond cond);
VYL_EXPORT long systhread_cond_broadcast(t_systhread_cond cond);

/* Reader-writer locks.  The lock and try-lock calls answer 0 when the lock
   was taken.  A lite lock may be given a spin time in milliseconds after
   which a waiting lock call gives up with -1 (0: wait for ever). */
VYL_EXPORT long systhread_rwlock_new(t_systhread_rwlock *plock, long type);
VYL_EXPORT long systhread_rwlock_free(t_systhread_rwlock lock);
VYL_EXPORT long systhread_rwlock_rdlock(t_systhread_rwlock lock);
VYL_EXPORT long systhread_rwlock_tryrdlock(t_systhread_rwlock lock);
VYL_EXPORT long systhread_rwlock_rdunlock(t_systhread_rwlock lock);
VYL_EXPORT long systhread_rwlock_wrlock(t_systhread_rwlock lock);
VYL_EXPORT long systhread_rwlock_trywrlock(t_systhread_rwlock lock);
VYL_EXPORT long systhread_rwlock_wrunlock(t_systhread_rwlock lock);
VYL_EXPORT long systhread_rwlock_setspintime(t_systhread_rwlock lock, double spintime_ms);
VYL_EXPORT long systhread_rwlock_getspintime(t_systhread_rwlock lock, double *spintime_ms);

VYL_EXTERN_C_END

#endif
