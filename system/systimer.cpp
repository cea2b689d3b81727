/*
 * The system timer's clock: milliseconds of the monotonic clock, counted
 * from an origin taken at the first reading so that the values stay small
 * and precise.  systimer_settime moves the origin; an outside audio engine
 * does so to keep the timer in step with its own time.
 */
#include <atomic>
#include <chrono>
#include <cstdint>

#include "vyl/internal/systimer.h"

namespace {

using Clock = std::chrono::steady_clock;

int64_t host_nanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

std::atomic<int64_t> &origin()
{
    static std::atomic<int64_t> first{host_nanoseconds()};
    return first;
}

} // namespace

double systimer_gettime(void)
{
    const int64_t from = origin().load(std::memory_order_relaxed);
    return static_cast<double>(host_nanoseconds() - from) * 1e-6;
}

void systimer_settime(double t)
{
    std::atomic<int64_t> &from = origin();
    from.store(host_nanoseconds() - static_cast<int64_t>(t * 1e6), std::memory_order_relaxed);
}
