/*
 * The system timer's clock: milliseconds of the monotonic clock, counted
 * from the first reading so that the values stay small and precise.
 */
#include <chrono>

#include "vyl/systimer.h"

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point epoch()
{
    static const Clock::time_point first = Clock::now();
    return first;
}

} // namespace

double systimer_gettime(void)
{
    const Clock::time_point origin = epoch();
    return std::chrono::duration<double, std::milli>(Clock::now() - origin).count();
}
