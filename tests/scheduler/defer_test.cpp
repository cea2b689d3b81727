// Deferred calls: at once on the main thread, queued from elsewhere, the
// copy of the atoms, the front of the queue, the system queue, and the
// purge of an object's calls.
#include "scheduling_fixtures.h"

#include <thread>
#include "vyl/internal/console.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/types.h"

namespace {

using schedtest::Owner;

// Records what deferred calls deliver: receive appends the owner's id, the selector and the atoms
// to one shared list, which tests read after draining a queue. The fixture makes owners with ids 1
// to 3, so owners[0] reports as 1. Calls queued for the main queue run in sched_dequeue, those for
// the system queue in sysqelem_dequeue. The list has no lock, so the calls have to run on the
// test's own thread.
struct Received {
    t_atom_long id;
    t_symbol *selector;
    std::vector<t_atom_long> values;
};

std::vector<Received> &received()
{
    static std::vector<Received> r;
    return r;
}

void receive(Owner *x, t_symbol *s, short argc, t_atom *argv)
{
    Received r{x->id, s, {}};
    for (short i = 0; i < argc; ++i)
        r.values.push_back(atom_getlong(argv + i));
    received().push_back(r);
}

std::vector<t_atom_long> received_ids()
{
    std::vector<t_atom_long> ids;
    for (const Received &r : received())
        ids.push_back(r.id);
    return ids;
}

class Deferral : public schedtest::Scheduling {
protected:
    void SetUp() override
    {
        Scheduling::SetUp();
        // The list is static and outlives each test, so it is emptied before the next one.
        received().clear();
        for (t_atom_long id = 1; id <= 3; ++id)
            owner(id);
    }
    void *later(int i, t_symbol *s = gensym("go"))
    {
        return defer_low(owners[i], as_method(receive), s, 0, nullptr);
    }
};

TEST_F(Deferral, OnTheMainThreadDeferCallsAtOnce)
{
    t_atom a[1];
    atom_setlong(a, 5);
    // A null answer goes with a call already made; a queued call answers with a non-null record.
    EXPECT_EQ(defer(owners[0], as_method(receive), gensym("now"), 1, a), nullptr);
    ASSERT_EQ(received().size(), 1u);
    EXPECT_EQ(received()[0].selector, gensym("now"));
    EXPECT_EQ(received()[0].values, (std::vector<t_atom_long>{5}));
    EXPECT_EQ(defer_medium(owners[0], as_method(receive), gensym("now"), 0, nullptr), nullptr);
    EXPECT_EQ(received().size(), 2u);
}

TEST_F(Deferral, OffTheMainThreadDeferQueues)
{
    void *record = nullptr;
    std::thread worker([&] { record = defer(owners[0], as_method(receive), gensym("go"), 0, nullptr); });
    // The join comes before record and the list are read, and also proves that the worker did not
    // wait for the call to run.
    worker.join();
    EXPECT_NE(record, nullptr);
    EXPECT_TRUE(received().empty());
    sched_dequeue();
    EXPECT_EQ(received_ids(), (std::vector<t_atom_long>{1}));
}

TEST_F(Deferral, DeferLowCopiesTheAtoms)
{
    t_atom a[2];
    atom_setlong(a, 10);
    atom_setlong(a + 1, 20);
    EXPECT_NE(defer_low(owners[0], as_method(receive), gensym("go"), 2, a), nullptr);
    // The caller's atoms are overwritten while the call is still queued, so only a copy taken at
    // queueing time can deliver 10 and 20.
    atom_setlong(a, 99);
    atom_setlong(a + 1, 99);
    EXPECT_TRUE(received().empty()) << "defer_low always queues";
    sched_dequeue();
    ASSERT_EQ(received().size(), 1u);
    EXPECT_EQ(received()[0].values, (std::vector<t_atom_long>{10, 20}));
}

TEST_F(Deferral, DeferFrontRunsAheadOfEarlierCalls)
{
    later(0);
    later(1);
    defer_front(owners[2], as_method(receive), gensym("go"), 0, nullptr);
    sched_dequeue();
    // Owner 3 was queued last but at the front, so it runs before 1 and 2, which keep their own
    // order.
    EXPECT_EQ(received_ids(), (std::vector<t_atom_long>{3, 1, 2}));
}

TEST_F(Deferral, BadCountsAreRefused)
{
    vyl::console::clear();
    EXPECT_EQ(defer_low(owners[0], as_method(receive), gensym("go"), -1, nullptr), nullptr);
    EXPECT_EQ(defer(owners[0], as_method(receive), gensym("go"), -1, nullptr), nullptr);
    // Each refused call posts one row to the console, hence two.
    EXPECT_EQ(vyl::console::rows().size(), 2u);
    sched_dequeue();
    EXPECT_TRUE(received().empty());
}

TEST_F(Deferral, PurgingAnObjectDropsAllItsQueuedCalls)
{
    // Owner 1 gets repeated calls, calls with another selector, one at the front and one on the
    // system queue. The single call for owner 2 must survive the purge.
    for (int i = 0; i < 3; ++i)
        later(0);
    later(0, gensym("idlepriority"));
    defer_front(owners[0], as_method(receive), gensym("idlepriority"), 0, nullptr);
    defer_sys_low(owners[0], as_method(receive), gensym("go"), 0, nullptr);
    later(1);
    EXPECT_TRUE(object_obex_flags_get(owners[0]) & OBEX_FLAG_QUEUEPURGE);
    sched_purgeqelems(&owners[0]->ob);
    sched_dequeue();
    // Both queues are drained, so a call left behind in either would show up as an extra 1.
    sysqelem_dequeue();
    EXPECT_EQ(received_ids(), (std::vector<t_atom_long>{2}));
}

TEST_F(Deferral, SystemQueueCallsRunInASystemPass)
{
    t_atom a[1];
    atom_setlong(a, 4);
    EXPECT_NE(defer_sys_low(owners[0], as_method(receive), gensym("go"), 1, a), nullptr);
    // A main-queue pass must leave the call alone; only the system pass below may run it.
    sched_dequeue();
    EXPECT_TRUE(received().empty());
    sysqelem_dequeue();
    ASSERT_EQ(received().size(), 1u);
    EXPECT_EQ(received()[0].values, (std::vector<t_atom_long>{4}));
}

TEST_F(Deferral, FreeingAnObjectDropsItsQueuedCalls)
{
    for (int i = 0; i < 3; ++i)
        later(0);
    later(0, gensym("idlepriority"));
    defer_sys_low(owners[0], as_method(receive), gensym("go"), 0, nullptr);
    // No explicit purge here: freeing has to drop the calls itself, or the passes below would hand
    // receive an object that is gone.
    free_owner(owners[0]);
    sched_dequeue();
    sysqelem_dequeue();
    EXPECT_TRUE(received().empty());
}

} // namespace
