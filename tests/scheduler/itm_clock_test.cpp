// Timeline clocks on the global timeline, driven by polls at chosen
// logical times: order of equal ticks, the per-pass limit, re-timing on
// seeks, tempo changes, permanent tasks, and tasks running on the timer
// thread in overdrive while the main thread changes the transport.
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "itm_fixtures.h"
#include "vyl/internal/types.h"

namespace {

using schedtest::Owner;
using itmtest::Timeline;

// Each task appends its owner's id and the timeline's position to a shared list, which tests
// compare after polling at chosen logical times. The numbers rest on 480 ticks per beat at 120
// beats per minute, or 0.96 ticks per millisecond, so tick 960 falls 1000 ms after the start.
// Tasks may be set before or after the transport starts, but run only while it moves. The last
// test lets the timer thread do the polling and counts with atomics instead of the list.
struct Ran {
    t_atom_long id;
    double ticks;
};

std::vector<Ran> &ran()
{
    static std::vector<Ran> r;
    return r;
}

void note(Owner *x, long, t_object *)
{
    ran().push_back({x->id, itm_getticks(itm_getglobal())});
}

std::vector<t_atom_long> ids()
{
    std::vector<t_atom_long> out;
    for (const Ran &r : ran())
        out.push_back(r.id);
    return out;
}

struct ClockFree {
    void operator()(t_itmclock *c) const { object_free(c); }
};
using ClockPtr = std::unique_ptr<t_itmclock, ClockFree>;

class TimelineClocks : public Timeline {
protected:
    void SetUp() override
    {
        Timeline::SetUp();
        ran().clear();
    }
    void TearDown() override
    {
        // The clocks are freed before the base tear-down, so none of them outlives what that takes
        // down.
        clocks.clear();
        Timeline::TearDown();
    }
    // Makes a new owner with this id for each task. The fixture keeps the clock; the returned
    // pointer is borrowed and ends with TearDown.
    t_itmclock *task(t_atom_long id, long permanent = 0, method fn = as_method(note))
    {
        clocks.emplace_back(itmclock_new(&owner(id)->ob, nullptr, fn, nullptr, permanent));
        return clocks.back().get();
    }
    // Starts the transport at t0 and answers t0.
    double start()
    {
        double t0 = future();
        // The resume takes place at logical time t0, which lets tests work out ticks from t0
        // alone.
        at(t0, [] { itm_resume(itm_getglobal()); });
        return t0;
    }
    std::vector<ClockPtr> clocks;
};

TEST_F(TimelineClocks, EqualTicksRunInTheOrderSetAndTheLogicalPositionIsExact)
{
    double t0 = start();
    for (t_atom_long id : {1, 2, 3})
        itmclock_set(task(id), global(), nullptr, 960.0);
    itmclock_set(task(4), global(), nullptr, 958.0); // 2 ticks ahead of the pass: runs in it
    // 1200 ms is tick 1152, past both positions. Tasks run by tick and then by the order set, and
    // each reads its own tick, not 1152.
    poll_at(t0 + 1200.0);
    EXPECT_EQ(ids(), (std::vector<t_atom_long>{4, 1, 2, 3}));
    ASSERT_EQ(ran().size(), 4u);
    EXPECT_DOUBLE_EQ(ran()[0].ticks, 958.0);
    EXPECT_DOUBLE_EQ(ran()[1].ticks, 960.0);
}

TEST_F(TimelineClocks, MoreThanThreeHundredDueTasksRunInTheNextTurn)
{
    double t0 = start();
    for (t_atom_long id = 0; id < 301; ++id)
        itmclock_set(task(id), global(), nullptr, 10.0);
    t_atom_long old = 0;
    // The low throttle keeps the first poll from also running the pass that follows, so the two
    // counts can be told apart.
    sched_setpollthrottle(1, &old);
    poll_at(t0 + 50.0);
    EXPECT_EQ(ran().size(), 300u);
    poll_at(t0 + 51.0);
    EXPECT_EQ(ran().size(), 301u) << "the last task waits for no other event";
    sched_setpollthrottle(old, nullptr);
}

TEST_F(TimelineClocks, SeeksMoveIntervalTasksToTheGridAndKeepThoseJustPassed)
{
    // The transport stands at 0, so each delay is also the tick. After the seek to 1000, task 998
    // is only 2 ticks behind and keeps its place. Tasks 700 and 1001 have an interval of 480 and
    // move to the next multiple, 1440. Task 5 has no interval and lands at 1000 + 5.
    itmclock_delay(task(700), global(), nullptr, 480, 700.0);
    itmclock_delay(task(998), global(), nullptr, 480, 998.0);
    itmclock_delay(task(1001), global(), nullptr, 480, 1001.0);
    itmclock_delay(task(5), global(), nullptr, 0, 5.0);
    itm_seek(global(), 0.0, 1000.0);
    double t0 = start();
    // 2000 ms add 1920 ticks to the 1000 of the seek, well past 1440.
    poll_at(t0 + 2000.0);
    ASSERT_EQ(ran().size(), 4u);
    EXPECT_EQ(ids(), (std::vector<t_atom_long>{998, 5, 700, 1001}));
    EXPECT_DOUBLE_EQ(ran()[0].ticks, 998.0);
    EXPECT_DOUBLE_EQ(ran()[1].ticks, 1005.0) << "a plain task keeps its distance ahead";
    EXPECT_DOUBLE_EQ(ran()[2].ticks, 1440.0);
    EXPECT_DOUBLE_EQ(ran()[3].ticks, 1440.0);
}

void seek_far(Owner *x, long, t_object *)
{
    // Noted before the seek, so that tick 10 is recorded and not 2000.
    note(x, 0, nullptr);
    itm_seek(itm_getglobal(), itm_getticks(itm_getglobal()), 2000.0);
}

TEST_F(TimelineClocks, ATaskThatSeeksEndsThePassAndTheRestFollowTheSeek)
{
    double t0 = start();
    itmclock_set(task(1, 0, as_method(seek_far)), global(), nullptr, 10.0);
    itmclock_set(task(2), global(), nullptr, 10.0);
    itmclock_set(task(3), global(), nullptr, 11.0);
    // The seek goes from 10 to 2000. The tasks at 10 and 11 were 0 and 1 ticks ahead and keep that
    // distance, giving 2000 and 2001.
    poll_at(t0 + 100.0);
    ASSERT_EQ(ran().size(), 3u);
    EXPECT_DOUBLE_EQ(ran()[0].ticks, 10.0);
    EXPECT_DOUBLE_EQ(ran()[1].ticks, 2000.0);
    EXPECT_DOUBLE_EQ(ran()[2].ticks, 2001.0);
}

TEST_F(TimelineClocks, ATempoChangeMovesTheDeadlineNotTheTick)
{
    double t0 = start();
    itmclock_set(task(1), global(), nullptr, 960.0);
    // At 60 beats per minute the rate halves to 0.48 ticks per millisecond, so tick 960 moves from
    // 1000 ms to 2000 ms. The poll at 1500 ms reaches only tick 720.
    at(t0, [] { object_attr_setfloat(itm_getglobal(), gensym("tempo"), 60.0); });
    poll_at(t0 + 1500.0);
    EXPECT_TRUE(ran().empty());
    poll_at(t0 + 2100.0);
    ASSERT_EQ(ran().size(), 1u);
    EXPECT_DOUBLE_EQ(ran()[0].ticks, 960.0);
}

TEST_F(TimelineClocks, TasksOnAStoppedTransportWaitForTheStart)
{
    itmclock_set(task(1), global(), nullptr, 10.0);
    // Scheduler time advances here while the timeline stays where it is.
    poll_at(future());
    EXPECT_TRUE(ran().empty());
    double t0 = start();
    poll_at(t0 + 100.0);
    EXPECT_EQ(ran().size(), 1u);
}

TEST_F(TimelineClocks, PermanentTaskRunsOnEveryPassOverItsTickOnce)
{
    double old_slop = 0.0;
    sched_setslop(&old_slop, 0.0); // a late pass sees the late time
    double t0 = start();
    itmclock_set(task(1, 1), global(), nullptr, 960.0);
    poll_at(t0 + 1000.0 + 2.0 / 0.96); // 2 ticks late
    ASSERT_EQ(ran().size(), 1u);
    EXPECT_DOUBLE_EQ(ran()[0].ticks, 960.0);
    // Tick 1440: the task is still set, but its tick was not passed again.
    poll_at(t0 + 1500.0);
    EXPECT_EQ(ran().size(), 1u) << "not twice";
    double t1 = t0 + 1500.0;
    at(t1, [] { itm_seek(itm_getglobal(), itm_getticks(itm_getglobal()), 0.0); });
    // 1001 ms after the seek to 0 the position is about 960.96, just past the task's tick.
    poll_at(t1 + 1001.0);
    EXPECT_EQ(ran().size(), 2u) << "again after seeking back";
    // A permanent task stays set after running, so it is taken off by hand.
    itmclock_unset(clocks.back().get());
    sched_setslop(nullptr, old_slop);
}

// The fields are atomic because tasks write them on the timer thread while the main thread reads
// the count.
struct Counted {
    t_object ob;
    std::atomic<int> count;
    std::atomic<double> last;
    std::atomic<bool> ordered;
};

void count_task(Counted *x, long, t_object *)
{
    double ticks = itm_getticks(itm_getglobal());
    // Equal ticks are accepted; only a step backwards counts as out of order.
    if (ticks < x->last.load())
        x->ordered.store(false);
    x->last.store(ticks);
    x->count.fetch_add(1);
}

TEST_F(TimelineClocks, TasksRunOnTheTimerThreadWhileTheMainThreadChangesTheTransport)
{
    double base = future();
    systimer_settime(base); // the timer thread polls at the logical time here
    poll_at(base);
    t_class *c = class_new("itmtest_counted", nullptr, nullptr, sizeof(Counted), nullptr, 0);
    class_register(gensym("nobox"), c);
    auto *counted = static_cast<Counted *>(object_alloc(c));
    // Given their values before any clock is set, so no task can see them unset.
    counted->count.store(0);
    counted->last.store(0.0);
    counted->ordered.store(true);
    constexpr int k_tasks = 40;
    std::vector<ClockPtr> mine;
    for (int i = 1; i <= k_tasks; ++i) {
        mine.emplace_back(itmclock_new(&counted->ob, nullptr, as_method(count_task), nullptr, 0));
        // Ticks 20 to 800. The loop below switches between 1.92 and 3.84 ticks per millisecond, so
        // the last one is due in well under a second.
        itmclock_set(mine.back().get(), global(), nullptr, i * 20.0);
    }
    sched_setoverdrive(1);
    systimer_start();
    itm_resume(global());
    // The limit turns a task that never runs into a failed count instead of an endless loop.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    double tempo = 240.0;
    while (counted->count.load() < k_tasks && std::chrono::steady_clock::now() < deadline) {
        object_attr_setfloat(global(), gensym("tempo"), tempo);
        tempo = tempo == 240.0 ? 480.0 : 240.0;
        (void)itm_getticks(global());
        (void)itm_gettempo(global());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Stopped before the clocks and their object are freed, as a task on the timer thread would
    // still use them.
    systimer_stop();
    sched_setoverdrive(0);
    EXPECT_EQ(counted->count.load(), k_tasks);
    EXPECT_TRUE(counted->ordered.load());
    mine.clear();
    object_free(counted);
}

} // namespace
