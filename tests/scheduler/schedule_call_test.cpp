// Scheduled method calls: absolute and relative times, the record's own
// copy of the atoms, dropping the call when the receiver goes first, and
// handing the deferring forms to the main thread.
#include "scheduling_fixtures.h"

#include <thread>
#include "vyl/internal/types.h"

namespace {

using schedtest::Owner;

struct Ran {
    t_atom_long id;
    t_symbol *selector;
    std::vector<t_atom_long> values;
    double time;
    std::thread::id thread;
};

std::vector<Ran> &ran()
{
    static std::vector<Ran> r;
    return r;
}

void target(Owner *x, t_symbol *s, short argc, t_atom *argv)
{
    Ran r{x->id, s, {}, clock_returntime(), std::this_thread::get_id()};
    for (short i = 0; i < argc; ++i)
        r.values.push_back(atom_getlong(argv + i));
    ran().push_back(r);
}

class ScheduledCall : public schedtest::Scheduling {
protected:
    void SetUp() override
    {
        Scheduling::SetUp();
        ran().clear();
        owner(1);
    }
    Owner *receiver() { return owners[0]; }
};

// Each form with its due time.  Outside a poll the logical time follows the
// timer, so a relative form falls due between now before and now after the
// call; an absolute one at exactly its time.
TEST_F(ScheduledCall, EachFormRunsAtItsTimeAndNotBefore)
{
    struct Case {
        const char *name;
        bool absolute;
        double amount; // the time after the whole ms before the call, or the delay
        double expected_delay; // 0: due at once
        void (*make)(Owner *, double base);
    } cases[] = {
        {"schedule in the past", true, -100.0, 0.0,
         [](Owner *x, double base) {
             schedule(x, as_method(target), static_cast<long>(base) - 100, gensym("a"), 0, nullptr);
         }},
        {"schedule ahead", true, 30.0, 30.0,
         [](Owner *x, double base) {
             schedule(x, as_method(target), static_cast<long>(base) + 30, gensym("a"), 0, nullptr);
         }},
        {"schedulef ahead", true, 12.5, 12.5,
         [](Owner *x, double base) { schedulef(x, as_method(target), gensym("a"), 0, nullptr, base + 12.5); }},
        {"schedule_delay", false, 50.0, 50.0,
         [](Owner *x, double) { schedule_delay(x, as_method(target), 50, gensym("a"), 0, nullptr); }},
        {"schedule_delay negative", false, -20.0, 0.0,
         [](Owner *x, double) { schedule_delay(x, as_method(target), -20, gensym("a"), 0, nullptr); }},
        {"schedule_fdelay", false, 7.25, 7.25,
         [](Owner *x, double) { schedule_fdelay(x, as_method(target), gensym("a"), 0, nullptr, 7.25); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ran().clear();
        double before = now();
        double base = static_cast<double>(static_cast<long>(before));
        c.make(receiver(), base);
        double after = now();
        bool exact = c.absolute && c.expected_delay > 0.0;
        double earliest = exact ? base + c.amount : before + c.expected_delay;
        double latest = exact ? base + c.amount : after + c.expected_delay;
        if (c.expected_delay > 0.0) {
            poll_at(earliest - 0.5);
            EXPECT_TRUE(ran().empty());
        }
        poll_at(latest);
        ASSERT_EQ(ran().size(), 1u);
        EXPECT_GE(ran()[0].time, earliest);
        EXPECT_LE(ran()[0].time, latest);
    }
}

TEST_F(ScheduledCall, RunsOnceWithItsOwnCopyOfTheAtoms)
{
    t_atom a[3];
    atom_setlong(a, 4);
    atom_setlong(a + 1, 5);
    atom_setlong(a + 2, 6);
    schedule_delay(receiver(), as_method(target), 50, gensym("go"), 3, a);
    atom_setlong(a, 99);
    atom_setlong(a + 2, 99);
    poll_at(now() + 50);
    poll_at(now() + 200);
    ASSERT_EQ(ran().size(), 1u);
    EXPECT_EQ(ran()[0].id, 1);
    EXPECT_EQ(ran()[0].selector, gensym("go"));
    EXPECT_EQ(ran()[0].values, (std::vector<t_atom_long>{4, 5, 6}));
}

TEST_F(ScheduledCall, AReceiverFreedFirstNeverGetsTheCall)
{
    Owner *doomed = owner(2);
    schedule_delay(doomed, as_method(target), 10, gensym("go"), 0, nullptr);
    schedule_delay(receiver(), as_method(target), 10, gensym("go"), 0, nullptr);
    // The teardown's purge: the record goes with its clock.
    schedule_purgefree(&doomed->ob);
    free_owner(doomed);
    poll_at(now() + 20);
    ASSERT_EQ(ran().size(), 1u);
    EXPECT_EQ(ran()[0].id, 1);
}

TEST_F(ScheduledCall, BadArgumentListsArePostedAndNothingIsScheduled)
{
    t_atom a;
    atom_setlong(&a, 1);
    EXPECT_EQ(schedule_delay(receiver(), as_method(target), 0, gensym("go"), -1, &a), nullptr);
    EXPECT_EQ(schedule_delay(receiver(), as_method(target), 0, gensym("go"), 2, nullptr), nullptr);
    EXPECT_EQ(schedule_delay(receiver(), nullptr, 0, gensym("go"), 0, nullptr), nullptr);
    EXPECT_EQ(scheduler_getclkset(scheduler_getglobal()), nullptr);
    poll_at(now() + 10);
    EXPECT_TRUE(ran().empty());
}

TEST_F(ScheduledCall, TheDeferringFormsRunOnTheMainThread)
{
    struct Case {
        const char *name;
        void (*make)(Owner *);
    } cases[] = {
        {"schedule_defer", [](Owner *x) { schedule_defer(x, as_method(target), 5, gensym("d"), 0, nullptr); }},
        {"schedule_fdefer",
         [](Owner *x) { schedule_fdefer(x, as_method(target), gensym("d"), 0, nullptr, 5.0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ran().clear();
        t_atom a;
        atom_setlong(&a, 8);
        schedule_defer(receiver(), as_method(target), 5, gensym("d"), 1, &a);
        c.make(receiver());
        double due = now() + 5;
        // A poll off the main thread, as the timer thread's in overdrive.
        std::thread timer([due] {
            double t = due;
            sched_takepoll(0, &t);
        });
        timer.join();
        EXPECT_TRUE(ran().empty());
        sched_dequeue();
        ASSERT_EQ(ran().size(), 2u);
        EXPECT_EQ(ran()[0].values, (std::vector<t_atom_long>{8}));
        for (const Ran &r : ran())
            EXPECT_EQ(r.thread, std::this_thread::get_id());
    }
}

TEST_F(ScheduledCall, CallsFromManyThreadsAllRunOnce)
{
    constexpr int k_threads = 4;
    constexpr int k_calls = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < k_threads; ++t) {
        threads.emplace_back([this] {
            for (int i = 0; i < k_calls; ++i)
                schedule_delay(receiver(), as_method(target), i % 5, gensym("m"), 0, nullptr);
        });
    }
    for (std::thread &t : threads)
        t.join();
    // A poll runs a limited number of clocks; keep polling until none is left.
    double until = now() + 10;
    for (int poll = 0; poll < 100 && scheduler_getclkset(scheduler_getglobal()); ++poll)
        poll_at(until);
    EXPECT_EQ(ran().size(), static_cast<size_t>(k_threads * k_calls));
}

} // namespace
