/*
 * Stack limits.  The lowest address a thread may use is its stack's real
 * low end plus a 64 KiB margin; the outlets refuse to send deeper than
 * that.  It is taken from the thread's real stack bounds, never from the
 * stack position at the moment of asking, so it is the same wherever it is
 * asked.  The main thread's stack is as large as the process's stack limit
 * (8 MiB when that is unknown or unlimited) but may be cut short by a
 * neighbouring mapping; the tighter of the two bounds is used.
 */
#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "vyl/internal/systhread.h"

namespace {

constexpr uintptr_t safety_margin = 64 * 1024;
constexpr long main_stack_fallback = 8L * 1024 * 1024;
constexpr long thread_stack_fallback = 512L * 1024;

struct StackBounds {
    uintptr_t low = 0;
    uintptr_t high = 0; // zero when the platform could not tell
};

StackBounds platform_bounds()
{
    StackBounds bounds;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0)
        return bounds;
    void *low = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attr, &low, &size) == 0 && low && size) {
        bounds.low = reinterpret_cast<uintptr_t>(low);
        bounds.high = bounds.low + size;
    }
    pthread_attr_destroy(&attr);
    return bounds;
}

long process_stack_limit()
{
    rlimit limit;
    if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == 0 || limit.rlim_cur == RLIM_INFINITY)
        return main_stack_fallback;
    return static_cast<long>(std::min<rlim_t>(limit.rlim_cur, LONG_MAX));
}

long main_stack_size()
{
    static const long size = process_stack_limit();
    return size;
}

// Where the bounds are unknown the stack is taken to begin at the caller's
// frame, the best that can be said then.
uintptr_t stack_top(const StackBounds &bounds)
{
    if (bounds.high)
        return bounds.high;
    char here;
    return reinterpret_cast<uintptr_t>(&here);
}

uintptr_t main_stack_base()
{
    const StackBounds bounds = platform_bounds();
    const uintptr_t top = stack_top(bounds);
    const uintptr_t by_limit = top - static_cast<uintptr_t>(main_stack_size());
    return std::max(by_limit, bounds.low) + safety_margin;
}

uintptr_t thread_stack_base()
{
    const StackBounds bounds = platform_bounds();
    return stack_top(bounds) - static_cast<uintptr_t>(systhread_getstacksize()) + safety_margin;
}

} // namespace

long systhread_getstacksize(void)
{
    if (systhread_ismainthread())
        return main_stack_size();
    const StackBounds bounds = platform_bounds();
    return bounds.high ? static_cast<long>(bounds.high - bounds.low) : thread_stack_fallback;
}

void *systhread_getstackbase(void)
{
    if (systhread_ismainthread()) {
        static const uintptr_t base = main_stack_base();
        return reinterpret_cast<void *>(base);
    }
    // A thread's stack never moves, so each thread works it out once.
    static thread_local uintptr_t base = 0;
    if (!base)
        base = thread_stack_base();
    return reinterpret_cast<void *>(base);
}
