// The system timer's clock: monotonic milliseconds.
#include <gtest/gtest.h>

#include <thread>

#include "vyl/systhread.h"
#include "vyl/systimer.h"

// Reads the clock back to back, where equal values are allowed, then checks that a 5 ms sleep
// shows in full, with a loose upper bound for busy machines.
TEST(Systimer, CountsMillisecondsAndNeverGoesBack)
{
    const double start = systimer_gettime();
    double previous = start;
    for (int i = 0; i < 1000; ++i) {
        const double now = systimer_gettime();
        ASSERT_GE(now, previous);
        previous = now;
    }
    systhread_sleep(5);
    const double slept = systimer_gettime() - start;
    EXPECT_GE(slept, 5.0);
    EXPECT_LT(slept, 1000.0);
}
