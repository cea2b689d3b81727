// Reader-writer locks of both kinds: who may hold them together, exclusion
// under load, the lite kind's spin time, and bad input.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "vyl/systhread.h"

namespace {

// Checks reader-writer locks by holding one on a thread and probing it from another. RwlockKinds
// runs the same sharing and exclusion tests over both kinds, while the later tests cover bad
// input, the spin time, and how the lite kind waits, gives up or refuses at once. Helper threads
// are joined before their results are read, and each thread that takes a hold releases it itself.
// This helper gives the milliseconds passed on the steady clock, which changes to the system time
// do not disturb.
double elapsed_ms(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// The parameter is the kind of lock, so each TEST_P runs once for each kind, with a new lock every
// time.
class RwlockKinds : public ::testing::TestWithParam<long> {
protected:
    void SetUp() override { ASSERT_EQ(systhread_rwlock_new(&lock, GetParam()), 0); }
    void TearDown() override { EXPECT_EQ(systhread_rwlock_free(lock), 0); }

    // Tries a lock call on another thread and releases what it took.
    bool taken_elsewhere(long (*trylock)(t_systhread_rwlock), long (*unlock)(t_systhread_rwlock))
    {
        bool taken = false;
        std::thread([&] {
            // Only 0 means taken. Any other result counts as busy, so the probe does not depend on
            // a particular failure code.
            taken = trylock(lock) == 0;
            if (taken)
                unlock(lock);
        }).join();
        return taken;
    }
    bool read_elsewhere() { return taken_elsewhere(systhread_rwlock_tryrdlock, systhread_rwlock_rdunlock); }
    bool write_elsewhere() { return taken_elsewhere(systhread_rwlock_trywrlock, systhread_rwlock_wrunlock); }

    t_systhread_rwlock lock = nullptr;
};

TEST_P(RwlockKinds, ReadersShareAndWritersExclude)
{
    // A free lock admits either side. Each probe releases what it took, so the second one starts
    // from a free lock again.
    EXPECT_TRUE(read_elsewhere());
    EXPECT_TRUE(write_elsewhere());

    ASSERT_EQ(systhread_rwlock_rdlock(lock), 0);
    EXPECT_TRUE(read_elsewhere());
    EXPECT_FALSE(write_elsewhere());
    ASSERT_EQ(systhread_rwlock_rdunlock(lock), 0);

    ASSERT_EQ(systhread_rwlock_wrlock(lock), 0);
    EXPECT_FALSE(read_elsewhere());
    EXPECT_FALSE(write_elsewhere());
    ASSERT_EQ(systhread_rwlock_wrunlock(lock), 0);

    // A writer gets in only when no hold is left, so this shows that both unlocks above took full
    // effect.
    EXPECT_TRUE(write_elsewhere());
}

// Writers keep two values equal; readers must never see them differ, and
// no increment may be lost.
TEST_P(RwlockKinds, GuardsDataUnderManyReadersAndWriters)
{
    // The two values are plain longs, so the lock alone keeps them consistent. The counter is
    // atomic because readers hold the lock together and may count at the same moment.
    long first = 0, second = 0;
    std::atomic<long> torn_reads{0};
    constexpr int writers = 3, readers = 6, rounds = 3000;
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w)
        threads.emplace_back([&] {
            for (int i = 0; i < rounds; ++i) {
                // A failed ASSERT returns from this lambda only, not from the test; the thread
                // ends early and the totals below then fall short.
                ASSERT_EQ(systhread_rwlock_wrlock(lock), 0);
                ++first;
                ++second;
                systhread_rwlock_wrunlock(lock);
            }
        });
    for (int r = 0; r < readers; ++r)
        threads.emplace_back([&] {
            for (int i = 0; i < rounds; ++i) {
                ASSERT_EQ(systhread_rwlock_rdlock(lock), 0);
                if (first != second)
                    ++torn_reads;
                systhread_rwlock_rdunlock(lock);
            }
        });
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(torn_reads.load(), 0);
    // Three writers of 3000 rounds give 9000; a lost increment would leave less.
    EXPECT_EQ(first, writers * rounds);
    EXPECT_EQ(second, writers * rounds);
}

// The lambda turns the parameter into the test name's suffix, so a failure names the kind instead
// of an index.
INSTANTIATE_TEST_SUITE_P(BothKinds, RwlockKinds, ::testing::Values(SYSTHREAD_RWLOCK_NORMAL, SYSTHREAD_RWLOCK_LITE),
                         [](const auto &info) { return info.param == SYSTHREAD_RWLOCK_LITE ? "lite" : "system"; });

TEST(Rwlock, UnknownKindMakesNothing)
{
    for (long type : {-1L, 2L, 100L}) {
        // Starts non-null, so finding null afterwards proves that the failing call cleared it.
        t_systhread_rwlock lock = reinterpret_cast<t_systhread_rwlock>(0x1);
        EXPECT_EQ(systhread_rwlock_new(&lock, type), -1) << type;
        EXPECT_EQ(lock, nullptr) << type;
    }
    EXPECT_NE(systhread_rwlock_new(nullptr, SYSTHREAD_RWLOCK_LITE), 0);
}

TEST(Rwlock, NullLockIsRefusedByEveryCall)
{
    // A valid place for the answer, so that the null lock is the only reason the getter has to
    // refuse.
    double ms = 0;
    EXPECT_NE(systhread_rwlock_rdlock(nullptr), 0);
    EXPECT_NE(systhread_rwlock_tryrdlock(nullptr), 0);
    EXPECT_NE(systhread_rwlock_rdunlock(nullptr), 0);
    EXPECT_NE(systhread_rwlock_wrlock(nullptr), 0);
    EXPECT_NE(systhread_rwlock_trywrlock(nullptr), 0);
    EXPECT_NE(systhread_rwlock_wrunlock(nullptr), 0);
    EXPECT_NE(systhread_rwlock_free(nullptr), 0);
    EXPECT_EQ(systhread_rwlock_setspintime(nullptr, 1), -1);
    EXPECT_EQ(systhread_rwlock_getspintime(nullptr, &ms), -1);
}

TEST(Rwlock, SpinTimeBelongsToTheLiteKindOnly)
{
    t_systhread_rwlock system = nullptr, lite = nullptr;
    ASSERT_EQ(systhread_rwlock_new(&system, SYSTHREAD_RWLOCK_NORMAL), 0);
    ASSERT_EQ(systhread_rwlock_new(&lite, SYSTHREAD_RWLOCK_LITE), 0);
    // Starts at -1, so the 0.0 read from the lite lock below proves that the getter wrote it and
    // that a new lock has no spin time.
    double ms = -1;
    EXPECT_EQ(systhread_rwlock_setspintime(system, 5), -1);
    EXPECT_EQ(systhread_rwlock_getspintime(system, &ms), -1);
    EXPECT_EQ(systhread_rwlock_getspintime(lite, &ms), 0);
    EXPECT_EQ(ms, 0.0);
    EXPECT_EQ(systhread_rwlock_setspintime(lite, 2.5), 0);
    EXPECT_EQ(systhread_rwlock_getspintime(lite, &ms), 0);
    // 2.5 is exact in binary, so comparing for equality holds.
    EXPECT_EQ(ms, 2.5);
    EXPECT_EQ(systhread_rwlock_getspintime(lite, nullptr), -1);
    systhread_rwlock_free(system);
    systhread_rwlock_free(lite);
}

// Fixture with a lite lock whose waiters spin for 5 ms at most, so that blocking calls on a busy
// lock return with a failure instead of waiting on.
class LiteSpin : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(systhread_rwlock_new(&lock, SYSTHREAD_RWLOCK_LITE), 0);
        systhread_rwlock_setspintime(lock, 5.0);
    }
    void TearDown() override { systhread_rwlock_free(lock); }

    // Runs call on another thread; answers its result and how long it took.
    std::pair<long, double> timed_elsewhere(long (*call)(t_systhread_rwlock))
    {
        long result = 0;
        double ms = 0;
        std::thread([&] {
            // The clock starts inside the thread, so the time to create the thread is not counted
            // as waiting.
            const auto start = std::chrono::steady_clock::now();
            result = call(lock);
            ms = elapsed_ms(start);
        }).join();
        return {result, ms};
    }

    // A write hold is released by the thread that took it.
    static long write_and_release(t_systhread_rwlock lock)
    {
        long result = systhread_rwlock_wrlock(lock);
        // A failed lock is passed on unchanged and nothing is released; 0 means that both taking
        // and releasing worked.
        return result == 0 ? systhread_rwlock_wrunlock(lock) : result;
    }
    static long trywrite_and_release(t_systhread_rwlock lock)
    {
        long result = systhread_rwlock_trywrlock(lock);
        return result == 0 ? systhread_rwlock_wrunlock(lock) : result;
    }
    static long tryread_and_release(t_systhread_rwlock lock)
    {
        long result = systhread_rwlock_tryrdlock(lock);
        return result == 0 ? systhread_rwlock_rdunlock(lock) : result;
    }

    t_systhread_rwlock lock = nullptr;
};

// A waiter that meets a hold longer than the spin time gives up, and the
// lock is left as it was: no count of the waiter stays behind.
TEST_F(LiteSpin, WaitersGiveUpAfterTheSpinTimeAndLeaveNoTrace)
{
    struct SpinCase {
        const char *held;
        long (*hold)(t_systhread_rwlock);
        long (*release)(t_systhread_rwlock);
        long (*waiter)(t_systhread_rwlock);
        long read_probe_while_held; // another reader, after the waiter gave up
    };
    // Under a read hold a writer waits and gives up, and another reader must still get in (0).
    // Under a write hold a reader gives up, and the read probe is refused (-1).
    const SpinCase cases[] = {
        {"read", systhread_rwlock_rdlock, systhread_rwlock_rdunlock, systhread_rwlock_wrlock, 0},
        {"write", systhread_rwlock_wrlock, systhread_rwlock_wrunlock, systhread_rwlock_rdlock, -1},
    };
    for (const SpinCase &c : cases) {
        ASSERT_EQ(c.hold(lock), 0) << c.held;
        const auto [result, ms] = timed_elsewhere(c.waiter);
        EXPECT_EQ(result, -1) << c.held;
        // The waiter must use its whole spin time. The upper bound is wide to allow for a loaded
        // machine; a waiter that never gave up would block in the join instead.
        EXPECT_GE(ms, 5.0) << c.held;
        EXPECT_LT(ms, 1000.0) << c.held;
        EXPECT_EQ(timed_elsewhere(tryread_and_release).first, c.read_probe_while_held) << c.held;
        c.release(lock);
        // A count left by the waiter would keep a writer out of the now free lock. The try form
        // asks first, then the waiting form.
        EXPECT_EQ(timed_elsewhere(trywrite_and_release).first, 0) << c.held;
        EXPECT_EQ(timed_elsewhere(write_and_release).first, 0) << c.held;
    }
}

TEST(LiteRwlock, WithoutSpinTimeAWaitingReaderEntersWhenTheWriterLeaves)
{
    t_systhread_rwlock lock = nullptr;
    ASSERT_EQ(systhread_rwlock_new(&lock, SYSTHREAD_RWLOCK_LITE), 0);
    ASSERT_EQ(systhread_rwlock_wrlock(lock), 0);
    std::atomic<bool> entered{false};
    std::thread reader([&] {
        EXPECT_EQ(systhread_rwlock_rdlock(lock), 0);
        entered = true;
        systhread_rwlock_rdunlock(lock);
    });
    // Gives the reader time to reach the lock. If it starts late, entered is still false, so a
    // slow machine cannot fail the next check.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered.load());
    systhread_rwlock_wrunlock(lock);
    // The join must come before the lock is freed, as the reader still has to release its hold.
    reader.join();
    EXPECT_TRUE(entered.load());
    systhread_rwlock_free(lock);
}

TEST(LiteRwlock, TryCallsFailAtOnceWhenBusy)
{
    t_systhread_rwlock lock = nullptr;
    ASSERT_EQ(systhread_rwlock_new(&lock, SYSTHREAD_RWLOCK_LITE), 0);
    ASSERT_EQ(systhread_rwlock_wrlock(lock), 0);
    std::thread([&] {
        EXPECT_EQ(systhread_rwlock_tryrdlock(lock), -1);
        EXPECT_EQ(systhread_rwlock_trywrlock(lock), -1);
    }).join();
    systhread_rwlock_wrunlock(lock);
    // Under a read hold only the write attempt is tried, since a second reader would be let in.
    ASSERT_EQ(systhread_rwlock_rdlock(lock), 0);
    std::thread([&] { EXPECT_EQ(systhread_rwlock_trywrlock(lock), -1); }).join();
    systhread_rwlock_rdunlock(lock);
    systhread_rwlock_free(lock);
}

} // namespace
