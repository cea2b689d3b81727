/*
 * Mutexes over POSIX mutexes.  `systhread_mutex_newlock` makes a mutex the
 * first time it is needed, under one creation lock, so kernel tables can
 * keep their mutex in a zero-initialised variable and lock it from any
 * thread without an ordered start-up.  The creation lock is a static POSIX
 * mutex rather than one made at start-up: the symbol table and the heaps
 * lock their tables before the thread layer is started.
 */
#include <pthread.h>

#include <cerrno>
#include <cstdlib>
#include <new>

#include "mutex_record.h"
#include "vyl/internal/system_hooks.h"

namespace {

pthread_mutex_t creation_lock = PTHREAD_MUTEX_INITIALIZER;

// Flags are bits; the recursive bit wins over the error-checking bit.
int kind_of(long flags)
{
    if (flags & SYSTHREAD_MUTEX_RECURSIVE)
        return PTHREAD_MUTEX_RECURSIVE;
    if (flags & SYSTHREAD_MUTEX_ERRORCHECK)
        return PTHREAD_MUTEX_ERRORCHECK;
    return PTHREAD_MUTEX_NORMAL;
}

t_systhread_mutex load(t_systhread_mutex *pmutex)
{
    return __atomic_load_n(pmutex, __ATOMIC_ACQUIRE);
}

// A record from the small-block heap once the start-up provides one.
systhread_mutex *record_new()
{
    void *(*alloc)(size_t) = g_system_hooks.small_alloc;
    void (*release)(void *) = g_system_hooks.small_free;
    if (!alloc || !release) {
        alloc = std::malloc;
        release = std::free;
    }
    auto *mutex = static_cast<systhread_mutex *>(alloc(sizeof(systhread_mutex)));
    if (mutex)
        mutex->release = release;
    return mutex;
}

void record_free(systhread_mutex *mutex)
{
    mutex->release(mutex);
}

long make_if_missing(t_systhread_mutex *pmutex, long flags)
{
    pthread_mutex_lock(&creation_lock);
    long err = 0;
    if (!load(pmutex)) {
        t_systhread_mutex made = nullptr;
        err = systhread_mutex_new(&made, flags);
        if (!err)
            __atomic_store_n(pmutex, made, __ATOMIC_RELEASE);
    }
    pthread_mutex_unlock(&creation_lock);
    return err;
}

} // namespace

long systhread_mutex_new(t_systhread_mutex *pmutex, long flags)
{
    if (!pmutex)
        return EINVAL;
    systhread_mutex *mutex = record_new();
    if (!mutex)
        return ENOMEM;
    int kind = kind_of(flags);
    // A plain mutex is the default kind: the static initialiser makes it
    // without the attribute calls, which cost more than the mutex itself
    // for tables that make one per bucket.
    if (kind == PTHREAD_MUTEX_NORMAL) {
        new (&mutex->m) pthread_mutex_t PTHREAD_MUTEX_INITIALIZER;
        *pmutex = mutex;
        return 0;
    }
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, kind);
    int err = pthread_mutex_init(&mutex->m, &attr);
    pthread_mutexattr_destroy(&attr);
    if (err) {
        record_free(mutex);
        return err;
    }
    *pmutex = mutex;
    return 0;
}

long systhread_mutex_free(t_systhread_mutex mutex)
{
    if (mutex) {
        pthread_mutex_destroy(&mutex->m);
        record_free(mutex);
    }
    return 0;
}

long systhread_mutex_lock(t_systhread_mutex mutex)
{
    return mutex ? pthread_mutex_lock(&mutex->m) : EINVAL;
}

long systhread_mutex_unlock(t_systhread_mutex mutex)
{
    return mutex ? pthread_mutex_unlock(&mutex->m) : EINVAL;
}

long systhread_mutex_trylock(t_systhread_mutex mutex)
{
    return mutex ? pthread_mutex_trylock(&mutex->m) : EINVAL;
}

long systhread_mutex_newlock(t_systhread_mutex *pmutex, long flags)
{
    if (!pmutex)
        return EINVAL;
    if (!load(pmutex))
        if (long err = make_if_missing(pmutex, flags))
            return err;
    return systhread_mutex_lock(load(pmutex));
}
