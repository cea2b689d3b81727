// Mutexes: the kinds chosen by flag bits, the mutex made on first use, the
// heap their records come from, and bad handles.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <thread>
#include <vector>

#include "vyl/systhread.h"
#include "vyl/internal/system_hooks.h"

namespace {

struct KindCase {
    long flags;
    long second_trylock; // trylock by the owner while it holds the mutex
    long second_lock_if_checked; // lock by the owner: only an error-checking mutex answers
};

TEST(Mutex, FlagBitsChooseTheKindAndRecursiveWins)
{
    const KindCase cases[] = {
        {SYSTHREAD_MUTEX_NORMAL, EBUSY, -1},
        {SYSTHREAD_MUTEX_ERRORCHECK, EBUSY, EDEADLK},
        {SYSTHREAD_MUTEX_RECURSIVE, 0, -1},
        {SYSTHREAD_MUTEX_RECURSIVE | SYSTHREAD_MUTEX_ERRORCHECK, 0, -1},
    };
    for (const KindCase &c : cases) {
        t_systhread_mutex m = nullptr;
        ASSERT_EQ(systhread_mutex_new(&m, c.flags), 0);
        ASSERT_EQ(systhread_mutex_lock(m), 0);
        const long again = systhread_mutex_trylock(m);
        EXPECT_EQ(again, c.second_trylock) << "flags " << c.flags;
        if (again == 0)
            systhread_mutex_unlock(m);
        if (c.second_lock_if_checked != -1) {
            EXPECT_EQ(systhread_mutex_lock(m), c.second_lock_if_checked) << "flags " << c.flags;
        }
        EXPECT_EQ(systhread_mutex_unlock(m), 0);
        EXPECT_EQ(systhread_mutex_free(m), 0);
    }
}

TEST(Mutex, TrylockFailsWhileAnotherThreadHoldsIt)
{
    t_systhread_mutex m = nullptr;
    ASSERT_EQ(systhread_mutex_new(&m, SYSTHREAD_MUTEX_NORMAL), 0);
    ASSERT_EQ(systhread_mutex_lock(m), 0);
    std::thread([&] { EXPECT_EQ(systhread_mutex_trylock(m), EBUSY); }).join();
    systhread_mutex_unlock(m);
    std::thread([&] {
        EXPECT_EQ(systhread_mutex_trylock(m), 0);
        systhread_mutex_unlock(m);
    }).join();
    systhread_mutex_free(m);
}

// Many threads meet one null handle at once, round after round: each
// round must make a single mutex that every thread then holds in turn.
TEST(Mutex, NewlockRaceMakesOneMutexThatAllThreadsShare)
{
    constexpr int threads_per_round = 12, rounds = 40;
    for (int round = 0; round < rounds; ++round) {
        t_systhread_mutex shared = nullptr;
        long counter = 0;
        std::vector<t_systhread_mutex> seen(threads_per_round);
        std::vector<std::thread> threads;
        for (int i = 0; i < threads_per_round; ++i)
            threads.emplace_back([&, i] {
                ASSERT_EQ(systhread_mutex_newlock(&shared, SYSTHREAD_MUTEX_NORMAL), 0);
                seen[i] = shared;
                ++counter;
                systhread_mutex_unlock(shared);
            });
        for (auto &thread : threads)
            thread.join();
        ASSERT_NE(shared, nullptr);
        for (t_systhread_mutex m : seen)
            ASSERT_EQ(m, shared) << "round " << round;
        EXPECT_EQ(counter, threads_per_round);
        systhread_mutex_free(shared);
    }
}

// A heap that counts its blocks, standing in for the start-up's pool.
int s_counted_blocks = 0;
void *counted_alloc(size_t size)
{
    ++s_counted_blocks;
    return std::malloc(size);
}
void counted_free(void *block)
{
    --s_counted_blocks;
    std::free(block);
}

TEST(Mutex, RecordGoesBackToTheHeapItCameFrom)
{
    const t_system_hooks saved = g_system_hooks;
    g_system_hooks.small_alloc = nullptr;
    g_system_hooks.small_free = nullptr;
    t_systhread_mutex early = nullptr;
    ASSERT_EQ(systhread_mutex_new(&early, SYSTHREAD_MUTEX_NORMAL), 0);

    g_system_hooks.small_alloc = counted_alloc;
    g_system_hooks.small_free = counted_free;
    t_systhread_mutex plain = nullptr;
    t_systhread_mutex recursive = nullptr;
    ASSERT_EQ(systhread_mutex_new(&plain, SYSTHREAD_MUTEX_NORMAL), 0);
    ASSERT_EQ(systhread_mutex_new(&recursive, SYSTHREAD_MUTEX_RECURSIVE), 0);
    EXPECT_EQ(s_counted_blocks, 2);
    EXPECT_EQ(systhread_mutex_lock(plain), 0);
    EXPECT_EQ(systhread_mutex_trylock(plain), EBUSY);
    EXPECT_EQ(systhread_mutex_unlock(plain), 0);

    // Freed after the hooks changed back: each record still finds its heap.
    g_system_hooks = saved;
    EXPECT_EQ(systhread_mutex_free(early), 0);
    EXPECT_EQ(systhread_mutex_free(plain), 0);
    EXPECT_EQ(systhread_mutex_free(recursive), 0);
    EXPECT_EQ(s_counted_blocks, 0);
}

TEST(Mutex, NullHandlesAreRefused)
{
    EXPECT_NE(systhread_mutex_new(nullptr, 0), 0);
    EXPECT_NE(systhread_mutex_newlock(nullptr, 0), 0);
    EXPECT_NE(systhread_mutex_lock(nullptr), 0);
    EXPECT_NE(systhread_mutex_unlock(nullptr), 0);
    EXPECT_NE(systhread_mutex_trylock(nullptr), 0);
    EXPECT_EQ(systhread_mutex_free(nullptr), 0);
}

} // namespace
