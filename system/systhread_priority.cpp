/*
 * Thread priorities on the scale -30 to 30.  A priority maps linearly onto
 * the range of a scheduling policy: -30 its minimum, 30 its maximum, 0 the
 * midpoint.  Here the normal policy has a single level, so a priority
 * above 0 asks for the round-robin real-time policy, which the process may
 * be refused; it then asks for the highest real-time level its limit
 * allows, and failing that the thread silently stays a normal thread.  A
 * priority of 0 or below makes the thread a normal thread again.
 */
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <cerrno>

#include "vyl/internal/systhread.h"

namespace {

struct PolicyRange {
    int min;
    int max;
};

PolicyRange range_of(int policy)
{
    return {sched_get_priority_min(policy), sched_get_priority_max(policy)};
}

bool is_realtime(int policy)
{
    return policy == SCHED_FIFO || policy == SCHED_RR;
}

long clamp(long priority)
{
    if (priority < SYSTHREAD_PRIORITY_MIN)
        return SYSTHREAD_PRIORITY_MIN;
    return priority > SYSTHREAD_PRIORITY_MAX ? long(SYSTHREAD_PRIORITY_MAX) : priority;
}

int platform_level(long priority, PolicyRange range)
{
    const double f = (clamp(priority) + 30) / 60.0;
    return static_cast<int>((1 - f) * range.min + f * range.max);
}

long scale_priority(int level, PolicyRange range)
{
    if (range.max <= range.min)
        return 0;
    const double g = static_cast<double>(level - range.min) / (range.max - range.min);
    return static_cast<long>(30 * g - 30 * (1 - g));
}

// The highest real-time level the process may give itself without
// privilege (0 when none).
int realtime_allowance()
{
    rlimit limit;
    if (getrlimit(RLIMIT_RTPRIO, &limit) != 0)
        return 0;
    return limit.rlim_cur == RLIM_INFINITY ? sched_get_priority_max(SCHED_RR) : static_cast<int>(limit.rlim_cur);
}

int set_policy(pthread_t thread, int policy, int level)
{
    sched_param param{};
    param.sched_priority = level;
    return pthread_setschedparam(thread, policy, &param);
}

long raise_to_realtime(pthread_t thread, int policy, long priority)
{
    const int realtime = is_realtime(policy) ? policy : SCHED_RR;
    const PolicyRange range = range_of(realtime);
    const int wanted = platform_level(priority, range);
    int err = set_policy(thread, realtime, wanted);
    if (err == EPERM) {
        const int allowed = realtime_allowance();
        if (allowed >= range.min && allowed < wanted)
            err = set_policy(thread, realtime, allowed);
    }
    return err == EPERM ? 0 : err;
}

long keep_normal(pthread_t thread, int policy, long priority)
{
    if (is_realtime(policy))
        return set_policy(thread, SCHED_OTHER, 0);
    return set_policy(thread, policy, platform_level(priority, range_of(policy)));
}

} // namespace

long systhread_setpriority(t_systhread thread, long priority)
{
    if (!thread)
        return EINVAL;
    const auto posix = reinterpret_cast<pthread_t>(thread);
    int policy = SCHED_OTHER;
    sched_param param{};
    if (int err = pthread_getschedparam(posix, &policy, &param))
        return err;
    if (clamp(priority) > 0)
        return raise_to_realtime(posix, policy, priority);
    return keep_normal(posix, policy, priority);
}

long systhread_getpriority(t_systhread thread)
{
    int policy = SCHED_OTHER;
    sched_param param{};
    if (!thread || pthread_getschedparam(reinterpret_cast<pthread_t>(thread), &policy, &param) != 0)
        return 0;
    return scale_priority(param.sched_priority, range_of(policy));
}
