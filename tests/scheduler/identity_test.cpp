// Thread tests: the main thread, scheduler threads and audio threads.
#include <gtest/gtest.h>

#include <thread>

#include "vyl/internal/systhread.h"

namespace {

// Runs a function on a fresh thread and returns its answer after the join, so a test can ask how a
// thread without any marks sees itself. The tests set these answers against those given on their
// own thread, which has to be the one that started the process.
template <typename Fn>
auto on_other_thread(Fn fn)
{
    decltype(fn()) result{};
    std::thread([&] { result = fn(); }).join();
    return result;
}

TEST(Identity, OnlyTheThreadThatStartedTheProcessIsMain)
{
    EXPECT_TRUE(systhread_ismainthread());
    systhread_init(); // start-up on the same thread changes nothing
    EXPECT_TRUE(systhread_ismainthread());
    EXPECT_FALSE(on_other_thread([] { return systhread_ismainthread(); }));
    t_systhread thread = nullptr;
    // A thread made by the library's own call must not count as main either. It returns its answer
    // as a pointer value, which the join stores in status; starting from -1 shows that 0 was
    // really written.
    ASSERT_EQ(systhread_create([](void *) -> void * { return reinterpret_cast<void *>(systhread_ismainthread()); },
                               nullptr, 0, 0, 0, &thread),
              0);
    long status = -1;
    systhread_join(thread, &status);
    EXPECT_EQ(status, 0);
}

TEST(Identity, SchedulerMarkStaysOnItsThreadAndNeverOnMain)
{
    // On the main thread the call leaves no mark.
    systhread_timerstacksetup();
    EXPECT_FALSE(systhread_istimerthread());
    EXPECT_FALSE(on_other_thread([] { return systhread_istimerthread(); }));
    EXPECT_TRUE(on_other_thread([] {
        systhread_timerstacksetup();
        // Setting the mark a second time must not undo it.
        systhread_timerstacksetup();
        return systhread_istimerthread();
    }));
    // A thread started later does not inherit the mark.
    EXPECT_FALSE(on_other_thread([] { return systhread_istimerthread(); }));
}

TEST(Identity, AudioMarksNestAndAnUnbalancedEndDoesNotStick)
{
    struct Step {
        void (*call)();
        bool audio_after;
    };
    // Seen as a depth, the steps give 1, 2, 1, 0, 0, 1, 0. The fifth is the surplus end: if it
    // went to -1, the next begin would only reach 0 and the thread would not count as audio.
    const Step steps[] = {
        {systhread_markasaudiothread_begin, true}, {systhread_markasaudiothread_begin, true},
        {systhread_markasaudiothread_end, true},   {systhread_markasaudiothread_end, false},
        {systhread_markasaudiothread_end, false},  {systhread_markasaudiothread_begin, true},
        {systhread_markasaudiothread_end, false},
    };
    // Runs on a thread of its own, so the marks never touch the test's main thread.
    std::thread([&] {
        EXPECT_FALSE(systhread_isaudiothread());
        int index = 0;
        for (const Step &step : steps) {
            step.call();
            EXPECT_EQ(bool(systhread_isaudiothread()), step.audio_after) << "step " << index++;
        }
        systhread_markasaudiothread_begin();
        EXPECT_FALSE(on_other_thread([] { return systhread_isaudiothread(); }));
    }).join();
}

} // namespace
