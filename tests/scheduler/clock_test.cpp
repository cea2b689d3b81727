// Clocks on the global scheduler, driven by main-thread polls: order of
// equal times, moving a set clock, late clocks and the slop, the poll
// throttle, unsetting, main-thread clocks and the purge of an owner's
// clocks.
#include "scheduling_fixtures.h"

#include <memory>
#include "vyl/internal/obex.h"
#include "vyl/internal/types.h"

namespace {

using schedtest::Owner;

// Sets clocks to chosen times, moves the global scheduler with poll_at, and reads from a journal
// which ids ran and at what logical time. timed() pairs an owner with a clock whose function
// records that owner. A main-thread clock needs a second step, since the poll only queues its call
// and sched_dequeue makes it. The deleters hand owners and clocks back to object_free, even when
// an assertion leaves a test early.
struct ClockDeleter {
    void operator()(t_clock *c) const { object_free(c); }
};
using ClockPtr = std::unique_ptr<t_clock, ClockDeleter>;

struct OwnerDeleter {
    void operator()(Owner *x) const { object_free(x); }
};
using OwnerPtr = std::unique_ptr<Owner, OwnerDeleter>;

class Clocks : public schedtest::Scheduling {
protected:
    // An owner with one clock that records the owner's id.
    struct Timed {
        OwnerPtr owner;
        // Declared after the owner, so it is destroyed first and the clock goes while its owner
        // still exists.
        ClockPtr clock;
    };
    static Timed timed(t_atom_long id)
    {
        Timed t{OwnerPtr(schedtest::new_owner(id)), nullptr};
        t.clock.reset(clock_new(t.owner.get(), as_method(schedtest::record)));
        return t;
    }
};

TEST_F(Clocks, EqualTimesRunInTheOrderTheyWereSetAndSettingAgainMovesBehind)
{
    double t = future();
    Timed a = timed(1), b = timed(2), c = timed(3), early = timed(4);
    clock_fset(a.clock.get(), t);
    clock_fset(b.clock.get(), t);
    clock_fset(c.clock.get(), t);
    clock_fset(a.clock.get(), t);           // set again: behind b and c
    clock_fset(early.clock.get(), t - 1.0); // earlier key goes first
    poll_at(t);
    // The order of setting would give 1, 2, 3; the second set puts 1 last, and 4 leads by its
    // earlier time.
    EXPECT_EQ(schedtest::journal_ids(), (std::vector<t_atom_long>{4, 2, 3, 1}));
}

TEST_F(Clocks, OrderHoldsAfterTheLastClockIsUnsetOrMoved)
{
    double t = future();
    Timed a = timed(1), b = timed(2), c = timed(3), d = timed(4);
    clock_fset(a.clock.get(), t + 1.0);
    clock_fset(b.clock.get(), t + 3.0);
    clock_unset(b.clock.get());             // the last clock goes
    clock_fset(c.clock.get(), t + 2.0);     // lands behind a, not behind b
    clock_fset(d.clock.get(), t + 4.0);
    clock_fset(d.clock.get(), t + 0.5);     // the last clock moves to the front
    clock_fset(b.clock.get(), t + 2.0);     // behind c, which has the same key
    poll_at(t + 4.0);
    // The final times are 0.5 for d, 1.0 for a and 2.0 for both c and b, where c was set first.
    EXPECT_EQ(schedtest::journal_ids(), (std::vector<t_atom_long>{4, 1, 3, 2}));
}

TEST_F(Clocks, AClockSetTwiceRunsOnceAtTheSecondTime)
{
    double t = future();
    Timed a = timed(1);
    clock_fset(a.clock.get(), t + 10.0);
    clock_fset(a.clock.get(), t + 20.0);
    // Past the first time but before the second, so a leftover of the first setting would run
    // here.
    poll_at(t + 15.0);
    EXPECT_TRUE(schedtest::journal().empty());
    EXPECT_TRUE(clock_isset_nolock(a.clock.get()));
    poll_at(t + 20.0);
    ASSERT_EQ(schedtest::journal().size(), 1u);
    EXPECT_DOUBLE_EQ(schedtest::journal()[0].time, t + 20.0);
    EXPECT_FALSE(clock_isset_nolock(a.clock.get()));
}

TEST_F(Clocks, LateClocksRunAtTheirOwnTimeUnlessLateByTheSlop)
{
    struct Case {
        double set_at;  // relative to t
        double offset;
        double poll_at;
        double seen;    // logical time inside the function, relative to t
    } cases[] = {
        {0.0, 0.0, 10.0, 0.0},    // 10 ms late: its own time
        {0.0, 0.0, 24.9, 0.0},
        {0.0, 0.0, 25.0, 25.0},   // late by the slop: the poll's time
        {0.0, 0.0, 40.0, 40.0},
        {0.0, 5.0, 5.0, 0.0},     // an offset delays the run, not the time seen
        {0.0, 5.0, 30.0, 30.0},   // lateness counts from time + offset
    };
    for (const Case &k : cases) {
        // The journal outlives a case, so it is emptied to let the size check count only this run.
        schedtest::journal().clear();
        double t = future();
        Timed a = timed(1);
        clock_fset2(a.clock.get(), t + k.set_at, k.offset);
        // Lateness is poll_at less set_at and offset: 24.9 keeps the clock's own time, and 25.0
        // takes the poll's. With offset 5, a poll at 30 is again 25 late, so the function sees 30.
        poll_at(t + k.poll_at);
        ASSERT_EQ(schedtest::journal().size(), 1u) << "polled at +" << k.poll_at;
        EXPECT_DOUBLE_EQ(schedtest::journal()[0].time, t + k.seen) << "polled at +" << k.poll_at;
    }
}

TEST_F(Clocks, NegativeDelays)
{
    Timed whole = timed(1), fine = timed(2);
    // Delays count from the present, so this test starts from now(); the tolerance of 2.5 covers
    // the time that passes between the calls.
    double t = now();
    clock_delay(whole.clock.get(), -5);
    EXPECT_NEAR(whole.clock->c_time, t, 2.5) << "a negative whole delay counts as 0";
    clock_fdelay(fine.clock.get(), -30.0);
    EXPECT_NEAR(fine.clock->c_time, t - 30.0, 2.5) << "a negative fine delay is kept";
    poll_at(now());
    // The fine clock was set second but lies 30 ms in the past, so it runs first.
    EXPECT_EQ(schedtest::journal_ids(), (std::vector<t_atom_long>{2, 1}));
}

TEST_F(Clocks, APollRunsAtMostThePollThrottle)
{
    double t = future();
    std::vector<Timed> all;
    for (int i = 0; i < 50; ++i) {
        // Growing the vector moves only the pointers; the owner a clock refers to stays where it
        // is.
        all.push_back(timed(i));
        clock_fset(all.back().clock.get(), t);
    }
    // All 50 are due, but this poll stops after 40. The other 10 stay set, and a second poll at
    // the same time runs them.
    poll_at(t);
    EXPECT_EQ(schedtest::journal().size(), 40u);
    poll_at(t);
    EXPECT_EQ(schedtest::journal().size(), 50u);
    t_atom_long old = 0;
    sched_setpollthrottle(-1, &old);
    EXPECT_EQ(old, 40) << "-1 only reads";
}

TEST_F(Clocks, AClockFunctionMaySetItsOwnClock)
{
    struct Again {
        t_object ob;
        t_clock *clock;
        int runs;
    };
    static auto again = [](Again *x) {
        if (++x->runs < 3)
            clock_fdelay(x->clock, 1.0);
    };
    Again x{};
    // The plus turns the lambda, which captures nothing, into the plain function pointer that
    // as_method is given.
    x.clock = clock_new(&x, as_method(+again));
    double t = future();
    clock_fset(x.clock, t);
    poll_at(t);
    EXPECT_EQ(x.runs, 1) << "set again for later: not due in this poll";
    poll_at(t + 5.0);
    poll_at(t + 10.0);
    // The function sets its clock again after runs 1 and 2 but not after 3, so the clock ends
    // unset.
    EXPECT_EQ(x.runs, 3);
    EXPECT_FALSE(clock_isset_nolock(x.clock));
    object_free(x.clock);
}

TEST_F(Clocks, UnsetClocksDoNotRun)
{
    double t = future();
    Timed a = timed(1), b = timed(2);
    clock_fset(a.clock.get(), t);
    clock_fset(b.clock.get(), t);
    clock_unset(a.clock.get());
    clock_unset(a.clock.get()); // unsetting an unset clock does nothing
    poll_at(t);
    EXPECT_EQ(schedtest::journal_ids(), (std::vector<t_atom_long>{2}));
}

TEST_F(Clocks, MainThreadClocksRunInTheMainQueueUnlessUnsetFirst)
{
    double t = future();
    Timed kept = timed(1), cancelled = timed(2);
    clock_set_mainthread(kept.clock.get(), 1);
    clock_set_mainthread(cancelled.clock.get(), 1);
    clock_fset(kept.clock.get(), t);
    clock_fset(cancelled.clock.get(), t);
    poll_at(t);
    EXPECT_TRUE(schedtest::journal().empty()) << "falling due only queues the call";
    // The call is already in the main queue, so unsetting has to withdraw it from there as well.
    clock_unset(cancelled.clock.get());
    sched_dequeue();
    EXPECT_EQ(schedtest::journal_ids(), (std::vector<t_atom_long>{1}));
}

TEST_F(Clocks, FreeingAClockTakesItOffTheList)
{
    double t = future();
    Timed a = timed(1);
    clock_fset(a.clock.get(), t);
    // Frees the clock alone while its owner lives on, so the empty journal is due to the clock's
    // own removal.
    a.clock.reset();
    poll_at(t);
    EXPECT_TRUE(schedtest::journal().empty());
}

TEST_F(Clocks, PurgeTakesOffOnlyTheOwnersClocks)
{
    double t = future();
    Timed gone = timed(1), stays = timed(2);
    // A second clock for the same owner shows that the purge takes more than the first it finds.
    // Declared after gone, it is also freed before that owner.
    ClockPtr second(clock_new(gone.owner.get(), as_method(schedtest::record)));
    clock_fset(gone.clock.get(), t);
    clock_fset(second.get(), t + 1.0);
    clock_fset(stays.clock.get(), t);
    scheduler_purgeclocks(scheduler_getglobal(), &gone.owner->ob);
    EXPECT_FALSE(clock_isset_nolock(gone.clock.get()));
    EXPECT_FALSE(clock_isset_nolock(second.get()));
    // Late enough for both purged clocks, so one left behind would add a 1 to the journal.
    poll_at(t + 1.0);
    EXPECT_EQ(schedtest::journal_ids(), (std::vector<t_atom_long>{2}));
}

TEST_F(Clocks, OnlyValidObjectsBecomePurgeOwners)
{
    Owner plain{};  // not made by the object system: no magic
    plain.id = 7;
    // The clock itself works and still passes plain to its function, as the last check shows; only
    // the link used for purging is absent.
    ClockPtr c(clock_new(&plain, as_method(schedtest::record)));
    EXPECT_EQ(c->c_purgeowner, nullptr);
    Timed owned = timed(8);
    EXPECT_EQ(owned.clock->c_purgeowner, &owned.owner->ob);
    EXPECT_TRUE(object_obex_flags_get(owned.owner.get()) & OBEX_FLAG_SCHEDPURGE);

    double t = future();
    clock_fset(c.get(), t);
    scheduler_purgeclocks(scheduler_getglobal(), &plain.ob);
    EXPECT_TRUE(clock_isset_nolock(c.get())) << "a clock without a purge owner is never purged";
    poll_at(t);
    EXPECT_EQ(schedtest::journal_ids(), (std::vector<t_atom_long>{7}));
}

TEST_F(Clocks, APurgedMainThreadCallDoesNotRunForAFreedOwner)
{
    double t = future();
    Timed a = timed(1);
    clock_set_mainthread(a.clock.get(), 1);
    clock_fset(a.clock.get(), t);
    poll_at(t);  // the call now waits in the main queue
    // Purges by owner, not by clock, and the owner is still alive here, so the purge alone must
    // drop the queued call.
    sched_purgeqelems(&a.owner->ob);
    sched_dequeue();
    EXPECT_TRUE(schedtest::journal().empty());
}

TEST_F(Clocks, FreeingTheOwnerRemovesItsClocks)
{
    double t = future();
    // Held by plain pointers because the test frees the owner itself; an OwnerPtr would free it a
    // second time.
    Owner *x = schedtest::new_owner(1);
    t_clock *c = clock_new(x, as_method(schedtest::record));
    clock_fset(c, t);
    object_free(x);
    EXPECT_FALSE(clock_isset_nolock(c));
    poll_at(t);
    EXPECT_TRUE(schedtest::journal().empty());
    // Freeing the owner unsets its clock but does not free it, so the clock is freed here.
    object_free(c);
}

} // namespace
