/*
 * The lock of a list, by lock kind: a plain mutex (kind 0, skipped while
 * the list is read-only), a system reader-writer lock (kind 1), or none.
 * Lookups take it for reading and changes for writing; a mutex serves both.
 */
#include "vyl/systhread.h"

#include "linklist_internal.h"

namespace vyl::linklist_detail {

namespace {

// The system reader-writer lock, not the spinning one.
constexpr long k_system_rwlock = SYSTHREAD_RWLOCK_NORMAL;

bool takes_lock(const t_linklist *x)
{
    if (!x->l_lock)
        return false;
    if (x->l_locktype == LINKLIST_LOCK_MUTEX)
        return !x->l_readonly;
    return x->l_locktype == LINKLIST_LOCK_RWLOCK;
}

} // namespace

Hold lock(t_linklist *x, Mode mode)
{
    Hold hold;
    if (!takes_lock(x))
        return hold;
    hold.lock = x->l_lock;
    hold.kind = x->l_locktype;
    hold.mode = mode;
    if (hold.kind == LINKLIST_LOCK_MUTEX)
        systhread_mutex_lock(static_cast<t_systhread_mutex>(hold.lock));
    else if (mode == Mode::read)
        systhread_rwlock_rdlock(static_cast<t_systhread_rwlock>(hold.lock));
    else
        systhread_rwlock_wrlock(static_cast<t_systhread_rwlock>(hold.lock));
    return hold;
}

void unlock(const Hold &hold)
{
    if (!hold.lock)
        return;
    if (hold.kind == LINKLIST_LOCK_MUTEX)
        systhread_mutex_unlock(static_cast<t_systhread_mutex>(hold.lock));
    else if (hold.mode == Mode::read)
        systhread_rwlock_rdunlock(static_cast<t_systhread_rwlock>(hold.lock));
    else
        systhread_rwlock_wrunlock(static_cast<t_systhread_rwlock>(hold.lock));
}

void make_lock(t_linklist *x)
{
    if (x->l_locktype == LINKLIST_LOCK_MUTEX) {
        t_systhread_mutex mutex = nullptr;
        systhread_mutex_new(&mutex, SYSTHREAD_MUTEX_NORMAL);
        x->l_lock = mutex;
    } else if (x->l_locktype == LINKLIST_LOCK_RWLOCK) {
        t_systhread_rwlock rwlock = nullptr;
        systhread_rwlock_new(&rwlock, k_system_rwlock);
        x->l_lock = rwlock;
    }
}

void free_lock(t_linklist *x)
{
    if (!x->l_lock)
        return;
    if (x->l_locktype == LINKLIST_LOCK_MUTEX)
        systhread_mutex_free(static_cast<t_systhread_mutex>(x->l_lock));
    else if (x->l_locktype == LINKLIST_LOCK_RWLOCK)
        systhread_rwlock_free(static_cast<t_systhread_rwlock>(x->l_lock));
    x->l_lock = nullptr;
}

} // namespace vyl::linklist_detail
