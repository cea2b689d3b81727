// The main queue: setting once, the queue throttle and the requests for a
// further pass, elements that set themselves again, the front of the queue,
// the purge of an owner's elements, and the pass counter.
#include "scheduling_fixtures.h"

#include <memory>
#include "vyl/internal/obex.h"
#include "vyl/internal/types.h"

namespace {

using schedtest::Owner;
using schedtest::TriggerCount;

// Tests the main queue by setting elements, running passes by hand with sched_dequeue and reading
// which owners' ids reached the journal, in order. The fixture installs a hook that counts the
// queue's requests for a further pass, so a test can tell a pass that ran from one that was merely
// asked for. Nothing set here runs until a test calls a pass. Elements made through element()
// carry their owner as argument and are freed in TearDown, before the base fixture takes down its
// own state.
class MainQueue : public schedtest::Scheduling {
protected:
    void SetUp() override
    {
        Scheduling::SetUp();
        TriggerCount::dequeue() = 0;
        sched_set_triggerscheddequeuemethod(&TriggerCount::on_dequeue);
    }
    void TearDown() override
    {
        // A test that frees one of these itself must also erase it from the list, or it would be
        // freed twice.
        for (t_qelem *q : elements)
            qelem_free(q);
        Scheduling::TearDown();
    }
    t_qelem *element(t_atom_long id)
    {
        return elements.emplace_back(qelem_new(owner(id), as_method(schedtest::record)));
    }

    std::vector<t_qelem *> elements;
};

TEST_F(MainQueue, SettingThreeTimesBeforeAPassCallsOnce)
{
    t_qelem *q = element(1);
    qelem_set(q);
    qelem_set(q);
    qelem_set(q);
    EXPECT_EQ(TriggerCount::dequeue(), 1) << "only setting into an empty queue asks for a pass";
    sched_dequeue();
    EXPECT_EQ(schedtest::journal_ids(), (std::vector<t_atom_long>{1}));
    // Running the element took it off the queue, so this second pass finds nothing and the journal
    // stays at one entry.
    sched_dequeue();
    EXPECT_EQ(schedtest::journal().size(), 1u);
}

TEST_F(MainQueue, AThrottledPassAsksForAnotherThatRunsTheRest)
{
    // 150 elements meet the default throttle of 100: the first pass runs 100 and asks for another,
    // and the second runs the remaining 50 and asks for nothing.
    for (int i = 0; i < 150; ++i)
        qelem_set(element(i));
    // Drops the request made by the first set above, so that the count of 1 below belongs to the
    // throttled pass alone.
    TriggerCount::dequeue() = 0;
    EXPECT_FALSE(sched_idledequeue());
    sched_dequeue();
    EXPECT_EQ(schedtest::journal().size(), 100u);
    EXPECT_EQ(TriggerCount::dequeue(), 1);
    sched_dequeue();
    EXPECT_EQ(schedtest::journal().size(), 150u);
    EXPECT_EQ(TriggerCount::dequeue(), 1) << "an emptied queue asks for nothing";
    EXPECT_EQ(schedtest::journal()[149].id, 149);
}

// Argument of run_again. The element needs this struct's address when it is made, so q is filled
// in afterwards.
struct Again {
    t_qelem *q;
    int runs;
    int limit;
};

void run_again(Again *x)
{
    // The run is counted before the test, so with a limit of 10 the element sets itself again on
    // runs 1 to 9.
    if (++x->runs < x->limit)
        qelem_set(x->q);
}

TEST_F(MainQueue, AnElementSetByItsOwnFunctionRunsAgainWhileBudgetLasts)
{
    t_atom_long old = 0;
    sched_setqueuethrottle(3, &old);
    EXPECT_EQ(old, 100);
    Again x{nullptr, 0, 10};
    x.q = qelem_new(&x, as_method(run_again));
    qelem_set(x.q);
    sched_dequeue();
    EXPECT_EQ(x.runs, 1) << "the budget is the count waiting when the pass began";
    // Two elements now wait: x.q, set again by its own run, and this one. The pass runs x.q, which
    // queues itself behind element 1, then element 1, and the budget of two is spent; x.runs is
    // therefore 2, not 3.
    qelem_set(element(1));
    sched_dequeue();
    EXPECT_EQ(x.runs, 2);
    sched_setqueuethrottle(old, nullptr);
    sched_dequeue();
    EXPECT_EQ(x.runs, 3);
    // After three runs of ten the element is queued once more. It is not in the fixture's list, so
    // it is freed here, while x still exists.
    qelem_free(x.q);
}

TEST_F(MainQueue, FrontGoesFirstAndMovesAQueuedElement)
{
    t_qelem *a = element(1), *b = element(2), *c = element(3);
    qelem_set(a);
    qelem_set(b);
    // The queue goes from 1, 2 to 3, 1, 2 here, and to 2, 3, 1 after the next call.
    qelem_front(c);
    qelem_front(b);  // already queued: moved to the head
    sched_dequeue();
    EXPECT_EQ(schedtest::journal_ids(), (std::vector<t_atom_long>{2, 3, 1}));
}

TEST_F(MainQueue, UnsetElementsDoNotRunAndTheTailStaysRight)
{
    t_qelem *a = element(1), *b = element(2), *c = element(3);
    qelem_set(a);
    qelem_set(b);
    qelem_unset(b);  // the last element: the tail moves back
    // The second unset meets an element that is no longer queued and must change nothing.
    qelem_unset(b);
    // Were the tail still at b, c would be linked behind a removed element and never run.
    qelem_set(c);
    // Freeing a queued element must also unlink it, which leaves only c for the pass.
    qelem_free(elements[0]);
    elements.erase(elements.begin());
    sched_dequeue();
    EXPECT_EQ(schedtest::journal_ids(), (std::vector<t_atom_long>{3}));
}

TEST_F(MainQueue, PurgeRemovesOnlyTheOwnersElements)
{
    t_qelem *a = element(1), *b = element(2), *c = element(3);
    // Ownership for the purge is what qelem_setowner records, not the element's argument. Elements
    // a and c are given the owner made for b, while b itself gets none and so survives the purge.
    qelem_setowner(a, &owners[1]->ob);
    qelem_setowner(c, &owners[1]->ob);
    EXPECT_TRUE(object_obex_flags_get(owners[1]) & OBEX_FLAG_QUEUEPURGE);
    qelem_set(a);
    qelem_set(b);
    qelem_set(c);
    sched_purgeqelems(&owners[1]->ob);
    sched_dequeue();
    EXPECT_EQ(schedtest::journal_ids(), (std::vector<t_atom_long>{2}));
    EXPECT_FALSE(a->q_set);
}

// Starts at -1 so that a function that never ran differs from an answer of 0 or 1.
long g_seen_in_queue = -1;

void note_in_queue(void *)
{
    g_seen_in_queue = sched_isinqueue();
}

TEST_F(MainQueue, FunctionsKnowTheyRunInAQueuePass)
{
    t_qelem *q = elements.emplace_back(qelem_new(nullptr, as_method(note_in_queue)));
    EXPECT_FALSE(sched_isinqueue());
    qelem_set(q);
    sched_dequeue();
    EXPECT_EQ(g_seen_in_queue, 1);
    EXPECT_FALSE(sched_isinqueue());
}

TEST_F(MainQueue, SerialNumberCountsEveryPass)
{
    t_atom_long before = serialno();
    // Passes over an empty queue count too, and so does one made through sysqelem_dequeue.
    sched_dequeue();
    sysqelem_dequeue();
    sched_dequeue();
    EXPECT_EQ(serialno(), before + 3);
}

TEST_F(MainQueue, ADisabledQueueRunsNothingAndAsksAgain)
{
    qelem_set(element(1));
    TriggerCount::dequeue() = 0;
    // The call answers the previous state: 0 here, and 1 when the queue is enabled again below.
    // The element stays queued through the refused pass and runs in the next one.
    EXPECT_EQ(sched_disablequeue(1), 0);
    t_atom_long before = serialno();
    sched_dequeue();
    EXPECT_TRUE(schedtest::journal().empty());
    EXPECT_EQ(TriggerCount::dequeue(), 1);
    EXPECT_EQ(serialno(), before);
    EXPECT_EQ(sched_disablequeue(0), 1);
    sched_dequeue();
    EXPECT_EQ(schedtest::journal().size(), 1u);
}

long always_stop()
{
    return 1;
}

TEST_F(MainQueue, AShouldStopTestStopsTheSchedulerAndThePassGoesOn)
{
    t_clock *c = clock_new(owner(9), as_method(schedtest::record));
    double t = future();
    clock_fset(c, t);
    qelem_set(element(1));
    sched_set_schedshouldstopmethod(&always_stop);
    // The hook is consulted during the pass, and is removed right after it so that the later steps
    // see only the stopped state it left behind.
    sched_dequeue();
    sched_set_schedshouldstopmethod(nullptr);
    EXPECT_EQ(schedtest::journal_ids(), (std::vector<t_atom_long>{1}));
    EXPECT_FALSE(clock_isset_nolock(c)) << "stopping drops the pending clocks";
    clock_fset(c, t);
    poll_at(t);
    EXPECT_EQ(schedtest::journal().size(), 1u) << "a stopped scheduler drops clocks set meanwhile";
    // Clocks are accepted again only after the restart; the second journal entry is the clock's.
    sched_restart();
    clock_fset(c, t);
    poll_at(t);
    EXPECT_EQ(schedtest::journal().size(), 2u);
    object_free(c);
}

TEST_F(MainQueue, TheSetOwnerHookIsBoundToItsSymbol)
{
    element(1);
    // The symbol holds the function in its s_thing pointer, hence the cast back to a method before
    // comparing.
    EXPECT_EQ(reinterpret_cast<method>(gensym("qelem_setowner")->s_thing), as_method(qelem_setowner));
    EXPECT_EQ(reinterpret_cast<method>(gensym("clock_setowner")->s_thing), as_method(clock_setowner));
    EXPECT_EQ(reinterpret_cast<method>(gensym("sched_disablequeue")->s_thing), as_method(sched_disablequeue));
}

} // namespace
