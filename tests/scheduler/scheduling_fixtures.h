// What the clock, queue and deferral tests share: a fixture that starts
// the object system and the scheduling layer the way start-up does, owner
// objects that carry an id (freed when the test ends), a journal of the calls that ran (with the
// logical time each saw), and pumps that stand in for the application's
// main-thread event handler.
#ifndef VYL_TESTS_SCHEDULING_FIXTURES_H
#define VYL_TESTS_SCHEDULING_FIXTURES_H

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "vyl/vyl.h"
#include "vyl/internal/class.h"

namespace schedtest {

struct Owner {
    t_object ob;
    t_atom_long id;
};

inline t_class *owner_class()
{
    static t_class *c = [] {
        t_class *made = class_new("schedtest_owner", nullptr, nullptr, sizeof(Owner), nullptr, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

inline Owner *new_owner(t_atom_long id)
{
    auto *x = static_cast<Owner *>(object_alloc(owner_class()));
    x->id = id;
    return x;
}

struct Call {
    t_atom_long id;
    double time;
};

inline std::vector<Call> &journal()
{
    static std::vector<Call> calls;
    return calls;
}

inline std::vector<t_atom_long> journal_ids()
{
    std::vector<t_atom_long> ids;
    for (const Call &c : journal())
        ids.push_back(c.id);
    return ids;
}

// The function of the clocks and queue elements under test.
inline void record(Owner *x)
{
    journal().push_back({x->id, clock_returntime()});
}

class Scheduling : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        obex_init();
        scheduler_init();
        sched_init();
        defer_init();
    }
    void SetUp() override
    {
        sched_set_triggerscheddequeuemethod(nullptr);
        sysqelem_set_triggersysqelemdequeuemethod(nullptr);
        // Start-up queues calls of its own; each test starts from empty queues.
        drain_queues();
        journal().clear();
    }
    void TearDown() override
    {
        EXPECT_EQ(scheduler_getclkset(scheduler_getglobal()), nullptr) << "a test left clocks pending";
        drain_queues();
        // Newest first, as a patcher's boxes go before the patcher.
        for (auto x = owners.rbegin(); x != owners.rend(); ++x)
            object_free(*x);
        owners.clear();
    }

    Owner *owner(t_atom_long id) { return owners.emplace_back(new_owner(id)); }
    // Frees an owner before the test ends.
    void free_owner(Owner *x)
    {
        owners.erase(std::find(owners.begin(), owners.end(), x));
        object_free(x);
    }

    std::vector<Owner *> owners;

    // The global logical time; polls at chosen times move it, so tests
    // count from it rather than from the timer.
    static double now()
    {
        double t = 0.0;
        scheduler_gettime(scheduler_getglobal(), &t);
        return t;
    }
    // A time far enough ahead that nothing falls due unless a test polls it.
    static double future() { return now() + 100000.0; }

    static void poll_at(double now) { sched_takepoll(1, &now); }

    static void drain_queues()
    {
        for (int pass = 0; pass < 100 && !sched_idledequeue(); ++pass)
            sched_dequeue();
        sched_dequeue();
        sysqelem_dequeue();
    }
};

// Counts the requests for a pass that a trigger hook receives.
struct TriggerCount {
    static int &dequeue()
    {
        static int n = 0;
        return n;
    }
    static int &sysqueue()
    {
        static int n = 0;
        return n;
    }
    static void on_dequeue() { ++dequeue(); }
    static void on_sysqueue() { ++sysqueue(); }
};

} // namespace schedtest

#endif
