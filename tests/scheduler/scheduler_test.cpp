// Schedulers: driving an unchained scheduler with scheduler_run, chaining
// it to the global one, the scheduler that serves an object, the current
// scheduler of a thread, and the logical time read outside a poll.
#include "scheduling_fixtures.h"

#include <thread>

#include <type_traits>
#include "vyl/internal/types.h"
#include "vyl/internal/critical.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/systhread.h"

// The switches and answers plug-ins read as 64-bit longs.
static_assert(std::is_same<decltype(&scheduler_any_threads_possible), long (*)(void)>::value, "threads possible");
// Comparing the type of the function's address checks the return type and the parameters together,
// so a long that became an int stops the build here instead of truncating an answer at run time.
static_assert(std::is_same<decltype(&scheduler_chaintoglobal), void (*)(t_scheduler *, long)>::value, "chain");
static_assert(std::is_same<decltype(&sched_isinpoll), long (*)(void)>::value, "sched_isinpoll");
static_assert(std::is_same<decltype(&isr), long (*)(void)>::value, "isr");
static_assert(std::is_same<decltype(&systhread_istimerthread), long (*)(void)>::value, "systhread_istimerthread");

namespace {

using schedtest::Owner;

// Gives each test a private scheduler s that runs its own list, plus one owner with id 1. Tests
// drive s with scheduler_run at small absolute times such as 10.0; those that touch the global
// list count from future() instead, because the global time is shared by the whole program.
class Schedulers : public schedtest::Scheduling {
protected:
    void SetUp() override
    {
        Scheduling::SetUp();
        // As a host drives a scheduler: unchained, and its time is its own.
        s = scheduler_new();
        scheduler_chaintoglobal(s, 0);
        scheduler_is_run_by_pluginterface(s);
        first = owner(1);
    }
    void TearDown() override
    {
        // The clocks go first, while s and their owners still exist. The base teardown then
        // expects an empty global list and frees the owners, so it has to come last.
        for (t_clock *c : clocks)
            object_free(c);
        object_free(s);
        Scheduling::TearDown();
    }
    // A clock of s, set for t, whose owner has the id.
    t_clock *clock_at(t_atom_long id, double t)
    {
        // Id 1 reuses the owner made in SetUp; another id makes a new owner on each call. The
        // journal tells clocks apart by this id alone.
        Owner *x = id == first->id ? first : owner(id);
        t_clock *c = clock_new_withscheduler(x, as_method(schedtest::record), s);
        clocks.push_back(c);
        clock_fset(c, t);
        return c;
    }

    t_scheduler *s = nullptr;
    Owner *first = nullptr;
    // Whatever is pushed here is freed by TearDown, so a test that frees a clock itself must keep
    // it out of this list.
    std::vector<t_clock *> clocks;
};

// A chained scheduler answers with the global scheduler's mutex, since its clocks wait in the
// global list and that is the lock guarding them.
TEST_F(Schedulers, NewSchedulersStartChainedToTheGlobalOne)
{
    t_scheduler *fresh = scheduler_new();
    EXPECT_TRUE(fresh->s_chained);
    EXPECT_TRUE(scheduler_getglobal()->s_chained);
    EXPECT_EQ(scheduler_get_clock_mutex(fresh), scheduler_getglobal()->s_mutex);
    EXPECT_EQ(scheduler_get_timer_critical(scheduler_getglobal()), critical_getdefault());
    object_free(fresh);
}

// With clocks at 10, 30 and 20, a run to 25 calls ids 1 and 3 and leaves id 2 pending. The
// scheduler's time ends at the requested 25, not at 20 where the last clock ran.
TEST_F(Schedulers, RunExecutesDueClocksInOrderAndLeavesTheTimeAtTheEnd)
{
    clock_at(1, 10.0);
    clock_at(2, 30.0);
    clock_at(3, 20.0);
    scheduler_run(s, 25.0);
    EXPECT_EQ(schedtest::journal_ids(), (std::vector<t_atom_long>{1, 3}));
    EXPECT_DOUBLE_EQ(schedtest::journal()[0].time, 10.0) << "the current scheduler is s while it runs";
    EXPECT_DOUBLE_EQ(s->s_time, 25.0);
    EXPECT_EQ(scheduler_get(), scheduler_getglobal()) << "the previous current scheduler is back";
    EXPECT_TRUE(clock_isset_nolock(clocks[1]));
    // The end of a run is inclusive: the clock set for exactly 30 runs in a run to 30.
    scheduler_run(s, 30.0);
    EXPECT_EQ(schedtest::journal_ids(), (std::vector<t_atom_long>{1, 3, 2}));
}

TEST_F(Schedulers, RunComparesTheClockTimeNotTheKey)
{
    t_clock *c = clock_new_withscheduler(first, as_method(schedtest::record), s);
    clocks.push_back(c);
    // The clock's time is 10 and its sorting key is 50. A run to 10 must call it; comparing the
    // key would leave it waiting, as 50 lies past the end.
    clock_fset2(c, 10.0, 50.0);
    scheduler_run(s, 10.0);
    EXPECT_EQ(schedtest::journal_ids(), (std::vector<t_atom_long>{1}));
}

// The run must return at once, not wait for the region: release is set only after scheduler_run
// comes back, so a blocking run would hang the test.
TEST_F(Schedulers, RunDoesNothingWhileAnotherThreadHoldsTheTimerCritical)
{
    clock_at(1, 10.0);
    std::mutex m;
    std::condition_variable cv;
    bool entered = false, release = false;
    std::thread holder([&] {
        critical_enter(s->s_critical);
        {
            std::unique_lock<std::mutex> lock(m);
            entered = true;
            cv.notify_all();
            cv.wait(lock, [&] { return release; });
        }
        critical_exit(s->s_critical);
    });
    {
        std::unique_lock<std::mutex> lock(m);
        // Waits until the holder really owns the region; otherwise the run could get there first
        // and execute the clock. The holder's own wait gives up m, which lets this thread lock it.
        cv.wait(lock, [&] { return entered; });
    }
    scheduler_run(s, 20.0);
    EXPECT_TRUE(schedtest::journal().empty());
    {
        std::lock_guard<std::mutex> lock(m);
        release = true;
    }
    cv.notify_all();
    holder.join();
    // The skipped run left the clock in the list, so the same call succeeds once the region is
    // free.
    scheduler_run(s, 20.0);
    EXPECT_EQ(schedtest::journal_ids(), (std::vector<t_atom_long>{1}));
}

TEST_F(Schedulers, UnchainedClocksStayOutOfTheGlobalPoll)
{
    double t = future();
    clock_at(1, t);
    // Polls at exactly the clock's time, when a clock in the global list would be due. This one
    // stays pending in s until TearDown frees it.
    poll_at(t);
    EXPECT_TRUE(schedtest::journal().empty());
    EXPECT_TRUE(scheduler_any_threads_possible()) << "an unchained scheduler may run on any thread";
}

// Merging sorts by key and puts an arriving clock behind an equal one already there. Keys t+1 (id
// 2), t+2 (id 10, global), t+2 (id 3) and t+3 (id 1) give the order 2, 10, 3, 1.
TEST_F(Schedulers, ChainingMovesPendingClocksIntoTheGlobalListInKeyOrder)
{
    double t = future();
    t_scheduler *global = scheduler_getglobal();
    t_clock *global_clock = clock_new_withscheduler(owner(10), as_method(schedtest::record), global);
    clock_fset(global_clock, t + 2.0);
    clock_at(1, t + 3.0);
    clock_at(2, t + 1.0);
    clock_at(3, t + 2.0);  // equal to the global clock's key: behind it
    scheduler_chaintoglobal(s, 1);
    EXPECT_EQ(s->s_head, nullptr);
    EXPECT_FALSE(scheduler_any_threads_possible());
    sched_setoverdrive(1);
    EXPECT_TRUE(scheduler_any_threads_possible()) << "in overdrive the global list runs off the main thread";
    // Overdrive is a setting of the whole program, so it is switched off again before the poll and
    // before later tests.
    sched_setoverdrive(0);
    poll_at(t + 3.0);
    EXPECT_EQ(schedtest::journal_ids(), (std::vector<t_atom_long>{2, 10, 3, 1}));
    object_free(global_clock);
}

// The clock is set while s is chained, so it enters the global list directly. Unchaining has to
// pick it out by its scheduler and put it back under s, where scheduler_run finds it.
TEST_F(Schedulers, UnchainingTakesTheSchedulersClocksBack)
{
    scheduler_chaintoglobal(s, 1);
    double t = future();
    clock_at(1, t);
    scheduler_chaintoglobal(s, 0);
    EXPECT_EQ(scheduler_getclkset(scheduler_getglobal()), nullptr);
    EXPECT_EQ(s->s_head, clocks[0]);
    scheduler_run(s, t);
    EXPECT_EQ(schedtest::journal_ids(), (std::vector<t_atom_long>{1}));
}

// Setting the attribute must do the full work of scheduler_chaintoglobal, moving pending clocks
// both ways, and not merely store a number.
TEST_F(Schedulers, TheChainToGlobalAttributeIsTheChainingSwitch)
{
    EXPECT_EQ(object_attr_getlong(s, gensym("chaintoglobal")), 0);
    double t = future();
    clock_at(1, t);
    ASSERT_EQ(object_attr_setlong(s, gensym("chaintoglobal"), 1), KERNEL_ERR_NONE);
    EXPECT_EQ(object_attr_getlong(s, gensym("chaintoglobal")), 1);
    EXPECT_EQ(s->s_head, nullptr) << "the clock moved to the global list";
    EXPECT_EQ(scheduler_getclkset(scheduler_getglobal()), clocks[0]);
    object_attr_setlong(s, gensym("chaintoglobal"), 0);
    EXPECT_EQ(object_attr_getlong(s, gensym("chaintoglobal")), 0);
    EXPECT_EQ(s->s_head, clocks[0]);
    scheduler_run(s, t);
    EXPECT_EQ(schedtest::journal_ids(), (std::vector<t_atom_long>{1}));
}

// Two clocks cover both states at the time of the free: the pending one must be unset and never
// fire, and the idle one must stay usable, now served by the global scheduler.
TEST_F(Schedulers, FreeingASchedulerUnsetsItsClocksAndHandsThemToTheGlobalOne)
{
    t_scheduler *doomed = scheduler_new();
    double t = future();
    t_clock *pending = clock_new_withscheduler(first, as_method(schedtest::record), doomed);
    t_clock *idle = clock_new_withscheduler(first, as_method(schedtest::record), doomed);
    clock_fset(pending, t);
    object_free(doomed);
    EXPECT_FALSE(clock_isset_nolock(pending));
    poll_at(t);
    EXPECT_TRUE(schedtest::journal().empty());
    EXPECT_EQ(idle->c_scheduler, scheduler_getglobal());
    // One millisecond past the time already polled, so the clock is set ahead of the global time
    // and the next poll reaches it.
    clock_fset(idle, t + 1.0);
    poll_at(t + 1.0);
    EXPECT_EQ(schedtest::journal().size(), 1u);
    object_free(pending);
    object_free(idle);
}

// The shift adds 100 to everything: the time goes from 5 to 105, and the clock's time and key both
// go from 10 to 110. A run to 50 therefore finds nothing due, though it passes the clock's old
// time.
TEST_F(Schedulers, ShiftMovesTheOwnListAndTime)
{
    clock_at(1, 10.0);
    scheduler_settime(s, 5.0);
    scheduler_shift(s, 100.0);
    EXPECT_DOUBLE_EQ(s->s_time, 105.0);
    EXPECT_DOUBLE_EQ(clocks[0]->c_time, 110.0);
    EXPECT_DOUBLE_EQ(clocks[0]->c_key, 110.0);
    scheduler_run(s, 50.0);
    EXPECT_TRUE(schedtest::journal().empty());
    scheduler_run(s, 110.0);
    EXPECT_EQ(schedtest::journal().size(), 1u);
}

// The lookup tries the object's own "#S", then follows "#P" to the patcher and tries its "#S", and
// falls back to the global scheduler. An answer found through the patcher is stored in the box,
// which the direct lookup of "#S" confirms.
TEST_F(Schedulers, AnObjectIsServedByItsOwnThenItsPatchersScheduler)
{
    Owner *patcher = owner(2);
    Owner *box = owner(3);
    EXPECT_EQ(scheduler_fromobject(&box->ob), scheduler_getglobal()) << "nothing stored: the global one";
    object_obex_store(patcher, gensym("#S"), &s->s_ob);
    object_obex_store(box, gensym("#P"), &patcher->ob);
    EXPECT_EQ(scheduler_fromobject(&box->ob), s) << "found through the patcher";
    t_object *stored = nullptr;
    object_obex_lookup(box, gensym("#S"), &stored);
    EXPECT_EQ(stored, &s->s_ob) << "remembered for next time";
    EXPECT_EQ(scheduler_fromobject(nullptr), scheduler_getglobal());
}

// The hook is a plain function pointer and carries no context, so the answer and the replaced hook
// are kept in globals.
t_critical g_region_given = nullptr;
t_critical (*g_scheduler_critical)(void *) = nullptr;

// Passes the question on to the real hook and notes its answer, so the edits still run in the
// proper region while the test sees which one was given.
t_critical note_region(void *scheduler)
{
    return g_region_given = g_scheduler_critical(scheduler);
}

TEST_F(Schedulers, ACordEditTakesTheRegionOfTheOwnersScheduler)
{
    // While s runs its own list a cord of a box of its patcher is edited
    // (and its outlet re-ordered) in s's region; chained to the global
    // list, in the global region.
    Owner *patcher = owner(2);
    Owner *box = owner(3);
    Owner *destination = owner(4);
    object_obex_store(patcher, gensym("#S"), &s->s_ob);
    object_obex_store(box, gensym("#P"), &patcher->ob);
    t_outlet *out = static_cast<t_outlet *>(outlet_new(box, nullptr));
    g_scheduler_critical = g_kernel_hooks.scheduler_critical;
    g_kernel_hooks.scheduler_critical = note_region;
    // Goes back to 0 at the end to show that the answer follows the switch in both directions, and
    // to leave s unchained as SetUp made it.
    for (long chained : {0, 1, 0}) {
        scheduler_chaintoglobal(s, chained);
        g_region_given = nullptr;
        outlet_add(out, &destination->ob);
        EXPECT_EQ(g_region_given, chained ? critical_getdefault() : s->s_critical) << "add, chained " << chained;
        // Cleared before each edit, so an answer left from the one before cannot satisfy the
        // check; a null here means the hook was not asked.
        g_region_given = nullptr;
        outlet_rm(out, &destination->ob);
        EXPECT_EQ(g_region_given, chained ? critical_getdefault() : s->s_critical) << "remove, chained " << chained;
        EXPECT_EQ(outlet_edit_region(out), chained ? critical_getdefault() : s->s_critical)
            << "re-order, chained " << chained;
    }
    // The hook table is shared by the whole program, so the real function goes back before another
    // test edits a cord.
    g_kernel_hooks.scheduler_critical = g_scheduler_critical;
    // If the two regions were the same, the comparisons above would hold whichever one was chosen.
    EXPECT_NE(s->s_critical, critical_getdefault());
}

TEST_F(Schedulers, ABareExtensionTableHoldsTheSchedulerAsAnOrdinaryItem)
{
    // A plug-in may hand over a hash table without a record: its "#S" is an
    // item of the table, whether the object's own or its patcher's.
    struct Case {
        const char *name;
        bool bare_box, bare_patcher;
    };
    for (const Case &c : {Case{"bare box", true, false}, Case{"bare patcher", false, true}, Case{"both", true, true}}) {
        Owner *patcher = owner(2);
        Owner *box = owner(3);
        for (auto [x, bare] : {std::pair{patcher, c.bare_patcher}, std::pair{box, c.bare_box}})
            if (bare) {
                // A new owner has no table yet, so the bare one installed next is the only one;
                // the null record afterwards shows that it stayed bare.
                ASSERT_EQ(object_obex_get(&x->ob), nullptr) << c.name;
                ASSERT_EQ(object_obex_set(&x->ob, hashtab_new(OBEX_TABLE_SLOTS)), 0) << c.name;
                ASSERT_EQ(object_obex_record(&x->ob), nullptr) << c.name;
            }
        // OBJ_FLAG_REF stores a reference without ownership, so freeing the box does not free the
        // patcher, nor does freeing the patcher free s.
        object_obex_storeflags(box, gensym("#P"), &patcher->ob, OBJ_FLAG_REF);
        object_obex_storeflags(patcher, gensym("#S"), &s->s_ob, OBJ_FLAG_REF);
        EXPECT_EQ(scheduler_fromobject(&box->ob), s) << c.name << ": found through the patcher";
        EXPECT_EQ(scheduler_fromobject(&box->ob), s) << c.name << ": found in the box's own table";
        free_owner(box);
        free_owner(patcher);
        EXPECT_EQ(scheduler_fromobject(&first->ob), scheduler_getglobal()) << c.name << ": the scheduler outlives them";
        // Puts s to use through another object once the box and patcher are gone, which needs a
        // live scheduler.
        EXPECT_EQ(object_obex_storeflags(first, gensym("#S"), &s->s_ob, OBJ_FLAG_REF), 0);
        EXPECT_EQ(scheduler_fromobject(&first->ob), s) << c.name << ": the scheduler outlives them";
        // Clears the item again, because the next case starts by expecting the global scheduler
        // for this owner.
        object_obex_storeflags(first, gensym("#S"), nullptr, OBJ_FLAG_REF);
    }
}

TEST_F(Schedulers, AnObjectWithoutExtensionTableIsServedByTheGlobalOneAndGetsNoTable)
{
    t_linklist *list = linklist_new();
    ASSERT_EQ(object_obex_get(list), nullptr);
    EXPECT_EQ(scheduler_fromobject(reinterpret_cast<t_object *>(list)), scheduler_getglobal());
    EXPECT_EQ(object_obex_get(list), nullptr) << "asking must not make a table";
    object_free(list);
}

TEST_F(Schedulers, AFreedSchedulerRememberedByAnObjectIsNotUsed)
{
    /* An answer found once must not outlive the scheduler, whichever thread
       frees it. */
    struct Case {
        bool asked_before;
        bool freed_elsewhere;
    };
    for (Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        t_scheduler *doomed = scheduler_new();
        object_obex_store(first, gensym("#S"), &doomed->s_ob);
        // Asking here gives the lookup a chance to remember the answer; the first case leaves it
        // out, so its first question comes after the free.
        if (c.asked_before) {
            EXPECT_EQ(scheduler_fromobject(&first->ob), doomed);
        }
        if (c.freed_elsewhere) {
            // Joined at once, so the scheduler is completely freed before the next lookup.
            std::thread([doomed] { object_free(doomed); }).join();
        } else {
            object_free(doomed);
        }
        EXPECT_EQ(scheduler_fromobject(&first->ob), scheduler_getglobal())
            << c.asked_before << c.freed_elsewhere;
    }
}

TEST_F(Schedulers, TheCurrentSchedulerIsPerThread)
{
    EXPECT_EQ(scheduler_set(s), scheduler_getglobal()) << "none set: the global one is answered";
    EXPECT_EQ(scheduler_get(), s);
    std::thread other([] { EXPECT_EQ(scheduler_get(), scheduler_getglobal()); });
    other.join();
    // Setting null makes the global scheduler current again, which later tests on this same thread
    // count on.
    EXPECT_EQ(scheduler_set(nullptr), s);
    EXPECT_EQ(scheduler_get(), scheduler_getglobal());
}

// Reads every 200 microseconds or so for 12 ms, far more often than the time may move, so most
// neighbouring readings are equal. Those that differ must be more than 2 ms apart.
TEST_F(Schedulers, TimeOutsideAPollMovesInStepsOfMoreThanTwoMilliseconds)
{
    std::vector<double> readings;
    double end = systimer_gettime() + 12.0;
    while (systimer_gettime() < end) {
        double t = 0.0;
        scheduler_gettime(scheduler_getglobal(), &t);
        readings.push_back(t);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    int steps = 0;
    for (size_t i = 1; i < readings.size(); ++i) {
        double step = readings[i] - readings[i - 1];
        if (step != 0.0) {
            EXPECT_GT(step, 2.0) << "reading " << i;
            ++steps;
        }
    }
    // Without this check a time that stood still would pass, since the loop above tests only
    // readings that differ.
    EXPECT_GT(steps, 0) << "the time moved with the timer";
}

TEST_F(Schedulers, AudioThreadsReadTheAudioTime)
{
    scheduler_setaudioschedulertime(s, 77.0);
    // Only the marked thread gets 77 from scheduler_gettime. The mark is taken off before the
    // thread ends, and the unmarked main thread reads the same value through the explicit getter.
    std::thread audio([this] {
        systhread_markasaudiothread_begin();
        double t = 0.0;
        scheduler_gettime(s, &t);
        EXPECT_DOUBLE_EQ(t, 77.0);
        systhread_markasaudiothread_end();
    });
    audio.join();
    double t = 0.0;
    scheduler_getaudioschedulertime(s, &t);
    EXPECT_DOUBLE_EQ(t, 77.0);
}

} // namespace
