// The system queue: setting and unsetting, the throttle and the requests
// for a further pass, and the refresh period that spaces passes.
#include "scheduling_fixtures.h"

#include <thread>
#include "vyl/internal/types.h"

namespace {

using schedtest::TriggerCount;

// Drives the queue by hand: a test sets elements, calls sysqelem_dequeue() itself and reads from
// the journal which elements ran and in what order. The trigger method installed in SetUp counts
// the queue's requests for a pass, so a test can also check when the queue asks. Throttle and
// refresh period outlive a test and have to be put back. element() keeps its results for TearDown
// to free, so a test that frees one early must also drop it from elements.
class SystemQueue : public schedtest::Scheduling {
protected:
    void SetUp() override
    {
        Scheduling::SetUp();
        TriggerCount::sysqueue() = 0;
        sysqelem_set_triggersysqelemdequeuemethod(&TriggerCount::on_sysqueue);
    }
    void TearDown() override
    {
        for (t_sysqelem *e : elements)
            object_free(e);
        // About 33.3 ms, and positive: a negative period left behind by a test would hold back
        // passes in the next one.
        sysqelem_setrefreshperiod(1000.0 / 30.0);
        Scheduling::TearDown();
    }
    t_sysqelem *element(t_atom_long id)
    {
        return elements.emplace_back(sysqelem_new(owner(id), as_method(schedtest::record)));
    }
    std::vector<t_sysqelem *> elements;
};

TEST_F(SystemQueue, ElementsRunOnceInTheOrderTheyWereSet)
{
    t_sysqelem *a = element(1), *b = element(2), *c = element(3);
    ASSERT_TRUE(a && b && c);
    sysqelem_set(b);
    sysqelem_set(a);
    sysqelem_set(b);
    object_method(c, gensym("set"));
    // Four calls that set, one of them by message, raise a single request.
    EXPECT_EQ(TriggerCount::sysqueue(), 1);
    EXPECT_EQ(sysqelem_unset(a), 1);
    EXPECT_EQ(sysqelem_unset(a), 0);
    sysqelem_dequeue();
    // Setting b again neither moved it back nor gave it a second run, and a was taken out before
    // the pass.
    EXPECT_EQ(schedtest::journal_ids(), (std::vector<t_atom_long>{2, 3}));
}

TEST_F(SystemQueue, FreeingAnElementUnsetsIt)
{
    sysqelem_set(element(1));
    object_free(elements.back());
    // The pointer is dangling now; left in the vector, TearDown would free it a second time.
    elements.pop_back();
    sysqelem_dequeue();
    EXPECT_TRUE(schedtest::journal().empty());
}

TEST_F(SystemQueue, ThrottledPassesAskForMore)
{
    t_atom_long old = 0;
    sysqelem_setthrottle(-1, &old);
    EXPECT_EQ(old, 1000) << "-1 only reads";
    sysqelem_setthrottle(2, &old);
    for (int i = 0; i < 5; ++i)
        sysqelem_set(element(i));
    TriggerCount::sysqueue() = 0;
    sysqelem_dequeue();
    // Five elements at two a pass run as 2, 2 and 1. The first two passes leave work behind and
    // ask again.
    EXPECT_EQ(schedtest::journal().size(), 2u);
    EXPECT_EQ(TriggerCount::sysqueue(), 1);
    sysqelem_dequeue();
    sysqelem_dequeue();
    EXPECT_EQ(schedtest::journal().size(), 5u);
    EXPECT_EQ(TriggerCount::sysqueue(), 2) << "the emptying pass asks for nothing";
    sysqelem_setthrottle(1000, nullptr);
}

TEST_F(SystemQueue, ANegativeRefreshPeriodSpacesPasses)
{
    sysqelem_setrefreshperiod(-50.0);
    sysqelem_dequeue();  // a pass now: the next one is at least 50 ms later
    sysqelem_set(element(1));
    TriggerCount::sysqueue() = 0;
    sysqelem_dequeue();
    EXPECT_TRUE(schedtest::journal().empty());
    EXPECT_EQ(TriggerCount::sysqueue(), 1) << "held back, it asks again";
    // 60 ms is past the 50 ms spacing, so this pass may run the element that is still waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    sysqelem_dequeue();
    EXPECT_EQ(schedtest::journal().size(), 1u);
}

TEST_F(SystemQueue, APositivePeriodNeverHoldsAPassBack)
{
    sysqelem_dequeue();
    sysqelem_set(element(1));
    sysqelem_dequeue();
    EXPECT_EQ(schedtest::journal().size(), 1u);
}

} // namespace
