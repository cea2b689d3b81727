/*
 * Critical regions: recursive mutexes.  The default region, named by a
 * null or all-bits-set handle, is made on first use; the global scheduler
 * takes it as its timer critical, so entering the default region excludes
 * the scheduler.
 */
#include "vyl/internal/critical.h"

namespace {

t_critical make_default()
{
    t_critical region = nullptr;
    critical_new(&region);
    return region;
}

bool names_default(t_critical region)
{
    return region == nullptr || region == CRITICAL_DEFAULT;
}

t_critical resolve(t_critical region)
{
    return names_default(region) ? critical_getdefault() : region;
}

} // namespace

t_critical critical_getdefault(void)
{
    static const t_critical region = make_default();
    return region;
}

void critical_new(t_critical *region)
{
    if (region)
        systhread_mutex_new(region, SYSTHREAD_MUTEX_RECURSIVE);
}

void critical_free(t_critical region)
{
    if (!names_default(region))
        systhread_mutex_free(region);
}

long critical_enter(t_critical region)
{
    return systhread_mutex_lock(resolve(region));
}

long critical_exit(t_critical region)
{
    return systhread_mutex_unlock(resolve(region));
}

short critical_tryenter(t_critical region)
{
    // Lock errors (EBUSY and the like) are small numbers.
    return static_cast<short>(systhread_mutex_trylock(resolve(region)));
}
