/*
 * Condition variables.  Timed waits are relative to now and measured on
 * the monotonic clock, so a change of the wall-clock time neither cuts a
 * wait short nor stretches it.
 */
#include <pthread.h>

#include <cerrno>
#include <cmath>
#include <ctime>
#include <new>

#include "mutex_record.h"
#include "vyl/internal/systhread.h"

struct systhread_cond {
    pthread_cond_t c;
};

namespace {

constexpr double longest_wait_seconds = 31536000.0; // one year

// A wait that is negative or not a number does not wait at all.
double wait_seconds(double seconds)
{
    if (!(seconds > 0))
        return 0;
    return seconds > longest_wait_seconds ? longest_wait_seconds : seconds;
}

timespec monotonic_deadline(double seconds)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    double whole = 0;
    double fraction = std::modf(wait_seconds(seconds), &whole);
    timespec deadline;
    deadline.tv_sec = now.tv_sec + static_cast<time_t>(whole);
    deadline.tv_nsec = now.tv_nsec + static_cast<long>(fraction * 1e9);
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    return deadline;
}

} // namespace

long systhread_cond_new(t_systhread_cond *pcond)
{
    if (!pcond)
        return EINVAL;
    auto *cond = new (std::nothrow) systhread_cond;
    if (!cond)
        return ENOMEM;
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    int err = pthread_cond_init(&cond->c, &attr);
    pthread_condattr_destroy(&attr);
    if (err) {
        delete cond;
        return err;
    }
    *pcond = cond;
    return 0;
}

long systhread_cond_free(t_systhread_cond cond)
{
    if (!cond)
        return EINVAL;
    int err = pthread_cond_destroy(&cond->c);
    delete cond;
    return err;
}

long systhread_cond_wait(t_systhread_cond cond, t_systhread_mutex mutex)
{
    if (!cond || !mutex)
        return EINVAL;
    return pthread_cond_wait(&cond->c, &mutex->m);
}

long systhread_cond_timedwait(t_systhread_cond cond, t_systhread_mutex mutex, double seconds)
{
    if (!cond || !mutex)
        return EINVAL;
    const timespec deadline = monotonic_deadline(seconds);
    return pthread_cond_timedwait(&cond->c, &mutex->m, &deadline);
}

long systhread_cond_signal(t_systhread_cond cond)
{
    return cond ? pthread_cond_signal(&cond->c) : EINVAL;
}

long systhread_cond_broadcast(t_systhread_cond cond)
{
    return cond ? pthread_cond_broadcast(&cond->c) : EINVAL;
}
