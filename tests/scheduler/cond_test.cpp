// Condition variables: relative timed waits, waking, and waits too long
// or too odd to express.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "vyl/internal/systhread.h"

namespace {

// The fixture pairs one condition and one mutex with a flag that waiter and waker touch only while
// holding that mutex, so a wake cannot slip in between a waiter's check and its wait. Tests either
// call the timed wait directly and look at its result, or run wait_until_ready on one thread
// against make_ready on another. The last test needs no fixture, since it passes null handles and
// expects nonzero answers.
class Condition : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(systhread_cond_new(&cond), 0);
        ASSERT_EQ(systhread_mutex_new(&mutex, SYSTHREAD_MUTEX_NORMAL), 0);
    }
    void TearDown() override
    {
        EXPECT_EQ(systhread_cond_free(cond), 0);
        systhread_mutex_free(mutex);
    }

    // Waits on the condition until ready is set, with the given timeout per
    // wait; answers the last wait's result.
    long wait_until_ready(double seconds)
    {
        systhread_mutex_lock(mutex);
        long result = 0;
        // The flag is checked again after each wake, so a wake without ready leads to another wait
        // with the full timeout. With ready already set there is no wait and the answer is 0.
        while (!ready && result == 0)
            result = systhread_cond_timedwait(cond, mutex, seconds);
        systhread_mutex_unlock(mutex);
        return result;
    }

    void make_ready(long (*wake)(t_systhread_cond))
    {
        systhread_mutex_lock(mutex);
        ready = true;
        wake(cond);
        systhread_mutex_unlock(mutex);
    }

    t_systhread_cond cond = nullptr;
    t_systhread_mutex mutex = nullptr;
    bool ready = false;
};

TEST_F(Condition, TimedWaitReturnsAfterItsTimeWhenNotSignalled)
{
    systhread_mutex_lock(mutex);
    const auto start = std::chrono::steady_clock::now();
    const long result = systhread_cond_timedwait(cond, mutex, 0.0015);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    systhread_mutex_unlock(mutex);
    EXPECT_EQ(result, ETIMEDOUT);
    // 0.0015 s is 1.5 ms, so a wait cut to 1 whole millisecond could end early and fail here.
    EXPECT_GE(ms, 1.5);
    EXPECT_LT(ms, 500.0);
}

TEST_F(Condition, WaitsThatCannotWaitReturnAtOnce)
{
    // NaN compares false with everything, so a plain test for zero or less would let it through.
    for (double seconds : {0.0, -1.0, -1e300, std::nan("")}) {
        systhread_mutex_lock(mutex);
        EXPECT_EQ(systhread_cond_timedwait(cond, mutex, seconds), ETIMEDOUT) << seconds;
        systhread_mutex_unlock(mutex);
    }
}

// Waits far beyond what the clock can express are cut to a year, so they
// still wait and still wake.
TEST_F(Condition, HugeWaitsStillWaitAndWake)
{
    for (double seconds : {1e12, 1e300, std::numeric_limits<double>::infinity()}) {
        // The previous round left the flag set. Its waker has been joined, so no lock is needed.
        ready = false;
        std::thread waker([&] {
            // Gives the main thread time to start waiting. If the waker still comes first, the
            // flag is found set and the result is 0 as well.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            make_ready(systhread_cond_signal);
        });
        EXPECT_EQ(wait_until_ready(seconds), 0) << seconds;
        waker.join();
    }
}

TEST_F(Condition, BroadcastWakesEveryWaiter)
{
    std::vector<std::thread> waiters;
    // The -1 cannot pass for success if a thread never stores its result. Each thread writes only
    // its own element, so the vector needs no lock.
    std::vector<long> results(4, -1);
    for (size_t i = 0; i < results.size(); ++i)
        waiters.emplace_back([&, i] { results[i] = wait_until_ready(10.0); });
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // A waiter that the broadcast missed would time out after 10 seconds and report that, even
    // though ready is set.
    make_ready(systhread_cond_broadcast);
    for (auto &waiter : waiters)
        waiter.join();
    for (long result : results)
        EXPECT_EQ(result, 0);
}

TEST(ConditionHandles, NullHandlesAreRefused)
{
    t_systhread_cond cond = nullptr;
    ASSERT_EQ(systhread_cond_new(&cond), 0);
    EXPECT_NE(systhread_cond_new(nullptr), 0);
    EXPECT_NE(systhread_cond_wait(nullptr, nullptr), 0);
    EXPECT_NE(systhread_cond_wait(cond, nullptr), 0);
    EXPECT_NE(systhread_cond_timedwait(cond, nullptr, 1.0), 0);
    EXPECT_NE(systhread_cond_signal(nullptr), 0);
    EXPECT_NE(systhread_cond_broadcast(nullptr), 0);
    EXPECT_NE(systhread_cond_free(nullptr), 0);
    systhread_cond_free(cond);
}

} // namespace
