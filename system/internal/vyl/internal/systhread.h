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

#endif
