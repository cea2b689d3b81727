// Repeating calls: again at once, again after a delay, ended by a negative
// result, by spawn_kill or by the receiver's teardown, with the free
// callback called exactly once.
#include "scheduling_fixtures.h"

#include <deque>
#include "vyl/internal/schedule.h"
#include "vyl/internal/types.h"

namespace {

using schedtest::Owner;

struct Script {
    std::deque<long> results; // what each run answers, in order
    int runs = 0;
    int frees = 0;
    std::vector<double> run_times;
    std::vector<t_atom_long> last_values;
};

Script &script()
{
    static Script s;
    return s;
}

long repeat(Owner *x, t_symbol *, short argc, t_atom *argv)
{
    Script &s = script();
    schedtest::record(x);
    ++s.runs;
    s.run_times.push_back(clock_returntime());
    s.last_values.clear();
    for (short i = 0; i < argc; ++i)
        s.last_values.push_back(atom_getlong(argv + i));
    if (s.results.empty())
        return -1;
    long r = s.results.front();
    s.results.pop_front();
    return r;
}

void count_free(t_spawn_record *, t_symbol *s, short, t_atom *)
{
    EXPECT_EQ(s, gensym("rep"));
    ++script().frees;
}

class RepeatingCall : public schedtest::Scheduling {
protected:
    void SetUp() override
    {
        Scheduling::SetUp();
        script() = Script{};
        owner(1);
    }
    t_spawn_record *start(std::deque<long> results, short front = 0)
    {
        script().results = std::move(results);
        t_atom a;
        atom_setlong(&a, 3);
        return spawn_new(owners[0], as_method(repeat), as_method(count_free), gensym("rep"), 1, &a, front);
    }
};

TEST_F(RepeatingCall, ZeroRunsAgainNextPassPositiveAfterThatManyMs)
{
    ASSERT_NE(start({0, 0, 0, 20, -1}), nullptr);
    // Outside a poll the logical time follows the timer: the fourth run sets
    // its clock no earlier than the time read before its pass.
    double before_fourth = 0.0;
    for (int pass = 1; pass <= 4; ++pass) {
        before_fourth = now();
        sched_dequeue();
        EXPECT_EQ(script().runs, pass);
    }
    sched_dequeue();
    EXPECT_EQ(script().runs, 4) << "a positive result waits for its clock";
    poll_at(before_fourth + 19.5);
    sched_dequeue();
    EXPECT_EQ(script().runs, 4);
    poll_at(now() + 20);
    sched_dequeue();
    EXPECT_EQ(script().runs, 5);
    EXPECT_EQ(script().frees, 1);
    EXPECT_EQ(script().last_values, (std::vector<t_atom_long>{3}));
    drain_queues();
    EXPECT_EQ(script().runs, 5);
    EXPECT_EQ(script().frees, 1);
}

TEST_F(RepeatingCall, EndedWithoutAnotherRunByKillOrTeardown)
{
    struct Case {
        const char *name;
        void (*end)(t_spawn_record *, Owner *);
    } cases[] = {
        {"spawn_kill", [](t_spawn_record *r, Owner *) { spawn_kill(r); }},
        {"receiver teardown", [](t_spawn_record *, Owner *x) { schedule_purgefree(&x->ob); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script() = Script{};
        t_spawn_record *r = start({0, 0, 0, 0});
        sched_dequeue();
        ASSERT_EQ(script().runs, 1);
        c.end(r, owners[0]);
        drain_queues();
        EXPECT_EQ(script().runs, 1);
        EXPECT_EQ(script().frees, 1);
    }
    spawn_kill(nullptr);
}

TEST_F(RepeatingCall, AKilledRecordWaitingOnItsClockIsFreedWhenItFires)
{
    t_spawn_record *r = start({30});
    sched_dequeue();
    spawn_kill(r);
    poll_at(now() + 30);
    drain_queues();
    EXPECT_EQ(script().runs, 1);
    EXPECT_EQ(script().frees, 1);
}

TEST_F(RepeatingCall, FrontRequeuesAheadOfCallsAlreadyQueued)
{
    struct Case {
        short front;
        std::vector<t_atom_long> expected; // receivers in the order they ran
    } cases[] = {{1, {1, 1, 7}}, {0, {1, 7, 1}}};
    Owner *marker = owner(7);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.front);
        script() = Script{};
        schedtest::journal().clear();
        start({0, -1}, c.front);
        t_qelem *q = qelem_new(marker, as_method(schedtest::record));
        qelem_set(q);
        // Each pass runs as many elements as were queued when it began.
        sched_dequeue();
        sched_dequeue();
        EXPECT_EQ(schedtest::journal_ids(), c.expected);
        EXPECT_EQ(script().frees, 1);
        qelem_free(q);
    }
}

} // namespace
