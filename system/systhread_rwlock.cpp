/*
 * Reader-writer locks: the exported calls, which dispatch through the
 * lock's table, and the system kind (a POSIX reader-writer lock).  The lite
 * kind lives in systhread_rwlock_lite.cpp.
 */
#include <pthread.h>

#include <cerrno>
#include <cstdlib>
#include <new>

#include "rwlock_record.h"

namespace {

// The kind of a lock is chosen once, in systhread_rwlock_new; after that the ops pointer at the
// start of the record decides which functions a call reaches. The system kind puts that header in
// front of a POSIX lock, and its functions cast the handle back to get at it. A null handle
// answers EINVAL, or -1 from the spin-time calls.
struct system_rwlock {
    systhread_rwlock header;
    pthread_rwlock_t rw;
};

// Valid only for a handle whose ops is system_ops. The cast works because header is the first
// member, so handle and record share one address.
pthread_rwlock_t *rw_of(t_systhread_rwlock lock)
{
    return &reinterpret_cast<system_rwlock *>(lock)->rw;
}

long system_rdlock(t_systhread_rwlock lock) { return pthread_rwlock_rdlock(rw_of(lock)); }
long system_tryrdlock(t_systhread_rwlock lock) { return pthread_rwlock_tryrdlock(rw_of(lock)); }
long system_wrlock(t_systhread_rwlock lock) { return pthread_rwlock_wrlock(rw_of(lock)); }
long system_trywrlock(t_systhread_rwlock lock) { return pthread_rwlock_trywrlock(rw_of(lock)); }
// Fills both the rdunlock and the wrunlock entry, as POSIX releases either hold with the same
// call.
long system_unlock(t_systhread_rwlock lock) { return pthread_rwlock_unlock(rw_of(lock)); }
// Leaves the block alone: systhread_rwlock_free releases it afterwards, so a free here would be a
// second one.
long system_free(t_systhread_rwlock lock) { return pthread_rwlock_destroy(rw_of(lock)); }

const rwlock_ops system_ops = {
    system_rdlock, system_tryrdlock, system_unlock, system_wrlock, system_trywrlock,
    system_unlock, system_free, nullptr, nullptr,
};

long system_rwlock_new(t_systhread_rwlock *plock)
{
    void *block = std::malloc(sizeof(system_rwlock));
    if (!block)
        return ENOMEM;
    auto *lock = new (block) system_rwlock;
    lock->header.ops = &system_ops;
    // On failure *plock is not written, so the caller keeps the null that systhread_rwlock_new
    // stored.
    if (int err = pthread_rwlock_init(&lock->rw, nullptr)) {
        std::free(block);
        return err;
    }
    *plock = &lock->header;
    return 0;
}

} // namespace

long systhread_rwlock_new(t_systhread_rwlock *plock, long type)
{
    if (!plock)
        return EINVAL;
    *plock = nullptr;
    switch (type) {
    case SYSTHREAD_RWLOCK_NORMAL: return system_rwlock_new(plock);
    case SYSTHREAD_RWLOCK_LITE: return vyl::threads::lite_rwlock_new(plock);
    default: return -1;
    }
}

long systhread_rwlock_free(t_systhread_rwlock lock)
{
    if (!lock)
        return EINVAL;
    // The block goes even when this reports an error, so the handle is dead whatever the answer.
    long err = lock->ops->free(lock);
    std::free(lock); // both kinds are plain blocks from malloc
    return err;
}

long systhread_rwlock_rdlock(t_systhread_rwlock lock) { return lock ? lock->ops->rdlock(lock) : EINVAL; }
long systhread_rwlock_tryrdlock(t_systhread_rwlock lock) { return lock ? lock->ops->tryrdlock(lock) : EINVAL; }
long systhread_rwlock_rdunlock(t_systhread_rwlock lock) { return lock ? lock->ops->rdunlock(lock) : EINVAL; }
long systhread_rwlock_wrlock(t_systhread_rwlock lock) { return lock ? lock->ops->wrlock(lock) : EINVAL; }
long systhread_rwlock_trywrlock(t_systhread_rwlock lock) { return lock ? lock->ops->trywrlock(lock) : EINVAL; }
long systhread_rwlock_wrunlock(t_systhread_rwlock lock) { return lock ? lock->ops->wrunlock(lock) : EINVAL; }

long systhread_rwlock_setspintime(t_systhread_rwlock lock, double spintime_ms)
{
    // The system kind has a null entry here and so answers -1.
    if (!lock || !lock->ops->setspintime)
        return -1;
    return lock->ops->setspintime(lock, spintime_ms);
}

long systhread_rwlock_getspintime(t_systhread_rwlock lock, double *spintime_ms)
{
    if (!lock || !lock->ops->getspintime || !spintime_ms)
        return -1;
    return lock->ops->getspintime(lock, spintime_ms);
}
