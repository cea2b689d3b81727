// Priorities: the -30..30 scale mapped onto the platform's policies, with
// real time where the process may have it and a silent fall-back where not.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <cstdlib>
#include <thread>

#include "vyl/systhread.h"

namespace {

// Whether this process may make a thread real-time at the given level.
bool realtime_allowed(int level)
{
    // The probe runs on a throwaway thread, so a granted real-time policy ends with that thread
    // and the caller keeps its own. The join orders the write to allowed before the return.
    bool allowed = false;
    std::thread([&] {
        sched_param param{};
        param.sched_priority = level;
        allowed = pthread_setschedparam(pthread_self(), SCHED_RR, &param) == 0;
    }).join();
    return allowed;
}

int policy_of_self()
{
    // If the query fails, -1 stays and matches neither policy the tests compare with.
    int policy = -1;
    sched_param param{};
    pthread_getschedparam(pthread_self(), &policy, &param);
    return policy;
}

TEST(Priority, RaisedPrioritiesReadBackWhereRealTimeIsAllowed)
{
    const bool realtime = realtime_allowed(sched_get_priority_max(SCHED_RR));
    for (long p : {1L, 10L, 29L, 30L, 99L}) {
        // -100 lies outside the scale, so a value that was never written cannot pass for a
        // priority.
        long read_back = -100;
        int policy = -1;
        std::thread([&] {
            EXPECT_EQ(systhread_setpriority(systhread_self(), p), 0) << p;
            read_back = systhread_getpriority(systhread_self());
            policy = policy_of_self();
        }).join();
        // Values above the scale are clamped, so 99 is expected back as 30. The mapping to
        // platform levels may round, so 10 may read back as 9, 10 or 11.
        const long expected = p > 30 ? 30 : p;
        if (realtime) {
            EXPECT_EQ(policy, SCHED_RR) << p;
            EXPECT_LE(std::labs(read_back - expected), 1) << p;
        } else {
            EXPECT_EQ(policy, SCHED_OTHER) << p; // refused real time is not an error
        }
    }
}

TEST(Priority, ZeroAndBelowMakeANormalThreadAgain)
{
    for (long p : {0L, -1L, -30L, -1000L}) {
        long read_back = -100;
        int policy = -1;
        std::thread([&] {
            // Raised first so that the next call has something to undo where real time is allowed.
            systhread_setpriority(systhread_self(), 20);
            EXPECT_EQ(systhread_setpriority(systhread_self(), p), 0) << p;
            read_back = systhread_getpriority(systhread_self());
            policy = policy_of_self();
        }).join();
        EXPECT_EQ(policy, SCHED_OTHER) << p;
        EXPECT_EQ(read_back, 0) << p;
    }
}

TEST(Priority, ThreadsStartAtTheirGivenPriority)
{
    if (!realtime_allowed(sched_get_priority_max(SCHED_RR)))
        GTEST_SKIP() << "this process may not use real-time priorities";
    t_systhread thread = nullptr;
    // The thread returns its own priority as its exit value, cast to a pointer, and the join hands
    // it back in status; 14 to 16 pass.
    ASSERT_EQ(systhread_create([](void *) -> void * { return reinterpret_cast<void *>(systhread_getpriority(systhread_self())); },
                               nullptr, 0, 15, 0, &thread),
              0);
    long status = -100;
    systhread_join(thread, &status);
    EXPECT_LE(std::labs(status - 15), 1);
}

} // namespace
