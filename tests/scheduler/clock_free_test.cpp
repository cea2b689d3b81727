// Freeing a plain object while its clock's function runs on the timer
// thread (overdrive): the free waits for that run to end, so the function
// never works on a freed owner.
#include "scheduling_fixtures.h"

#include <atomic>
#include <chrono>
#include <thread>
#include "vyl/internal/types.h"
#include "vyl/internal/sched.h"

namespace {

using namespace std::chrono_literals;

// What the run and the free saw, kept outside the object that is freed.
struct FreeSeen {
    std::atomic<bool> started{false};
    std::atomic<bool> running{false};
    std::atomic<bool> freed_while_running{false};
};

struct Busy {
    t_object ob;
    t_clock *clock;
    FreeSeen *seen;
    long touched;
};

void busy_run(Busy *x)
{
    x->seen->running = true;
    x->seen->started = true;
    std::this_thread::sleep_for(30ms);
    x->touched++; // after the wait: the owner must still be there
    x->seen->running = false;
}

void busy_free(Busy *x)
{
    if (x->seen->running)
        x->seen->freed_while_running = true;
    object_free(x->clock);
}

t_class *busy_class()
{
    static t_class *c = [] {
        t_class *made = class_new("clockfree_busy", nullptr, as_method(busy_free), sizeof(Busy), nullptr, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

class ClockFree : public schedtest::Scheduling {
protected:
    void TearDown() override
    {
        systimer_stop();
        sched_setoverdrive(0);
        schedtest::Scheduling::TearDown();
    }
};

} // namespace

TEST_F(ClockFree, FreeingTheOwnerWaitsForItsClockRunningOnTheTimerThread)
{
    FreeSeen seen;
    auto *x = static_cast<Busy *>(object_alloc(busy_class()));
    x->seen = &seen;
    x->clock = clock_new(x, as_method(busy_run));
    sched_setoverdrive(1);
    systimer_start();
    clock_fset(x->clock, systimer_gettime() + 1.0);
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!seen.started && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(100us);
    ASSERT_TRUE(seen.started.load());
    object_free(x);
    EXPECT_FALSE(seen.freed_while_running.load());
    EXPECT_FALSE(seen.running.load());
}
