// Threads started through the layer: exit status, floating-point mode,
// priority, names, sleeping and bad input.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "vyl/internal/systhread.h"

namespace {

// Runs fn on a new layer thread with the given priority and joins it.
template <typename Fn>
long run_on_layer_thread(Fn fn, long priority = 0)
{
    t_systhread thread = nullptr;
    // Points at this call's own fn, not at a copy on the heap. The join below keeps it valid, as
    // this function cannot return before the thread is done.
    Fn *copy = &fn;
    // A lambda without captures converts to the plain function pointer the layer takes. The long
    // result travels through the void * return value and comes back as the join status.
    EXPECT_EQ(systhread_create([](void *arg) -> void * { return reinterpret_cast<void *>((*static_cast<Fn *>(arg))()); },
                               copy, 0, priority, 0, &thread),
              0);
    // Starts at -1 so that a join that writes nothing is not mistaken for a result of 0.
    long status = -1;
    EXPECT_EQ(systhread_join(thread, &status), 0);
    return status;
}

bool denormals_survive()
{
    // volatile makes the multiplication happen at run time, under the calling thread's
    // floating-point mode, instead of being folded by the compiler. With flushing on, the product
    // is exactly 0.
    volatile double tiny = 1e-310; // below the smallest normal double
    volatile double product = tiny * 1.0;
    return product != 0.0;
}

TEST(Thread, JoinReportsTheResultOrTheExitStatus)
{
    EXPECT_EQ(run_on_layer_thread([] { return 42L; }), 42);
    EXPECT_EQ(run_on_layer_thread([]() -> long {
                  // Ends the thread here: if it returned, the status would be the 0 below and not
                  // -7.
                  systhread_exit(-7);
                  return 0;
              }),
              -7);
    t_systhread thread = nullptr;
    ASSERT_EQ(systhread_create([](void *) -> void * { return nullptr; }, nullptr, 0, 0, 0, &thread), 0);
    EXPECT_EQ(systhread_join(thread, nullptr), 0);
}

TEST(Thread, LayerThreadsFlushDenormalsAndOthersDoNot)
{
    EXPECT_EQ(run_on_layer_thread([] { return long(denormals_survive()); }), 0);
    bool survive_elsewhere = false;
    // std::thread does not go through the layer, so it shows the default mode. The mode belongs to
    // the thread, which is why each check gets a new one and the test's own thread stays
    // unchanged.
    std::thread([&] { survive_elsewhere = denormals_survive(); }).join();
    EXPECT_TRUE(survive_elsewhere);
    std::thread([&] {
        systhread_eliminatedenormals();
        survive_elsewhere = denormals_survive();
    }).join();
    EXPECT_FALSE(survive_elsewhere);
}

TEST(Thread, PriorityZeroKeepsThePlatformDefault)
{
    auto schedule_of_self = [] {
        int policy = -1;
        sched_param param{};
        pthread_getschedparam(pthread_self(), &policy, &param);
        // Packs policy and priority into one long so they pass through the thread's result: policy
        // 1 with priority 10 becomes 1010.
        return long(policy) * 1000 + param.sched_priority;
    };
    long plain = 0;
    std::thread([&] { plain = schedule_of_self(); }).join();
    EXPECT_EQ(run_on_layer_thread(schedule_of_self, 0), plain);
}

TEST(Thread, SleepTakesMillisecondsOrNegativeMicroseconds)
{
    struct SleepCase {
        long n;
        double at_least_ms;
        double below_ms;
    };
    // Positive counts are milliseconds and negative ones microseconds, so -200 must take at least
    // 0.2 ms. The upper bounds are loose to allow for a loaded machine.
    const SleepCase cases[] = {{5, 5.0, 500.0}, {-200, 0.2, 500.0}, {0, 0.0, 50.0}};
    for (const SleepCase &c : cases) {
        const auto start = std::chrono::steady_clock::now();
        systhread_sleep(c.n);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        EXPECT_GE(ms, c.at_least_ms) << c.n;
        EXPECT_LT(ms, c.below_ms) << c.n;
    }
}

TEST(Thread, NamesAreCutToWholeCharactersOfFifteenBytes)
{
    struct NameCase {
        const char *given;
        const char *kept;
    };
    // Linux keeps 15 bytes and a terminating null. The last name has 14 bytes before its two-byte
    // letter; a plain cut at 15 would keep half of that letter, so the whole letter goes.
    const NameCase cases[] = {
        {"timer", "timer"},
        {"exactly15bytes!", "exactly15bytes!"},
        {"a much longer thread name", "a much longer t"},
        {"fourteen bytes\xC3\xA9", "fourteen bytes"}, // a two-byte letter at bytes 15 and 16
    };
    for (const NameCase &c : cases) {
        std::string kept;
        // Runs on a thread of its own so the test's thread keeps its name. kept is read after the
        // join, when the writer has finished.
        std::thread([&] {
            EXPECT_EQ(systhread_set_name(c.given), 0);
            char buffer[64] = {};
            pthread_getname_np(pthread_self(), buffer, sizeof buffer);
            kept = buffer;
        }).join();
        EXPECT_EQ(kept, c.kept);
    }
    EXPECT_NE(systhread_set_name(nullptr), 0);
}

TEST(Thread, SelfAndEqualNameTheCallingThread)
{
    t_systhread main = systhread_self();
    EXPECT_TRUE(systhread_equal(main, systhread_self()));
    t_systhread other = nullptr;
    std::thread([&] { other = systhread_self(); }).join();
    EXPECT_FALSE(systhread_equal(main, other));
}

TEST(Thread, TerminateLeavesTheThreadRunning)
{
    std::atomic<bool> finished{false};
    t_systhread thread = nullptr;
    ASSERT_EQ(systhread_create(
                  [](void *arg) -> void * {
                      // Long enough that the thread is most likely still asleep when
                      // systhread_terminate() is called.
                      systhread_sleep(10);
                      static_cast<std::atomic<bool> *>(arg)->store(true);
                      return nullptr;
                  },
                  &finished, 0, 0, 0, &thread),
              0);
    // Reports success although the thread runs on to its end. The join must come before finished
    // goes out of scope, because the thread still writes to it.
    EXPECT_EQ(systhread_terminate(thread), 0);
    EXPECT_EQ(systhread_join(thread, nullptr), 0);
    EXPECT_TRUE(finished.load());
}

TEST(Thread, BadArgumentsAreRefused)
{
    t_systhread thread = nullptr;
    EXPECT_NE(systhread_create(nullptr, nullptr, 0, 0, 0, &thread), 0);
    EXPECT_NE(systhread_create([](void *) -> void * { return nullptr; }, nullptr, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(systhread_join(nullptr, nullptr), -1);
    EXPECT_NE(systhread_detach(nullptr), 0);
    EXPECT_NE(systhread_setpriority(nullptr, 10), 0);
    // Here 0 is the answer for a null thread, where the calls above report an error.
    EXPECT_EQ(systhread_getpriority(nullptr), 0);
}

} // namespace
