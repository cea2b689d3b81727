// Eight threads setting, moving and unsetting clocks, queue elements and
// system elements while the main thread polls and serves the queues.  After
// the storm every item is set once more; each must then run exactly once,
// which fails when a list lost, doubled or misordered a link.
#include "scheduling_fixtures.h"

#include <atomic>
#include <random>
#include <thread>
#include "vyl/internal/types.h"

namespace {

constexpr int kThreads = 8;
// Thread t works only on items t * 16 to t * 16 + 15, for example 32 to 47 for thread 2. No item
// is shared between storm threads, so what they contend for is the lists that link all 128 items.
constexpr int kItemsPerThread = 16;
constexpr int kRoundsPerThread = 2000;

// The atomic member can be neither copied nor moved, so a vector of these is built at its full
// size and its elements keep the addresses given to the clocks and queue elements.
struct Counted {
    t_object ob;
    std::atomic<int> runs;
};

// Relaxed order is enough: only the count matters, and the tests read it after the storm threads
// have been joined.
void count_run(Counted *x)
{
    x->runs.fetch_add(1, std::memory_order_relaxed);
}

class SchedulingStress : public schedtest::Scheduling {
protected:
    // Runs storm(thread index, rng) on eight threads while serve() runs on
    // the main thread until they are done.
    template <typename Storm, typename Serve>
    static void storm_while_serving(Storm storm, Serve serve)
    {
        // The main thread serves until all eight threads have reported, then joins them. Items set
        // late in the storm may still be pending on return, so callers clean up before they count.
        std::atomic<int> done{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([t, &storm, &done] {
                // A fixed seed per thread repeats the same actions on every run; only the
                // interleaving differs.
                std::mt19937 rng(static_cast<unsigned>(t) + 1);
                storm(t, rng);
                done.fetch_add(1);
            });
        while (done.load() < kThreads)
            serve();
        for (std::thread &th : threads)
            th.join();
    }
};

TEST_F(SchedulingStress, ClocksSetAndUnsetFromEightThreads)
{
    std::vector<Counted> owners(kThreads * kItemsPerThread);
    std::vector<t_clock *> clocks;
    for (Counted &x : owners)
        clocks.push_back(clock_new(&x, as_method(count_run)));
    storm_while_serving(
        [&](int t, std::mt19937 &rng) {
            std::uniform_int_distribution<int> pick(0, kItemsPerThread - 1), action(0, 3);
            for (int round = 0; round < kRoundsPerThread; ++round) {
                t_clock *c = clocks[t * kItemsPerThread + pick(rng)];
                // One round in four unsets the clock, one sets it with a negative delay, and two
                // use delays of 0 to 1.5 ms, short enough to fall due while the storm is still
                // polling.
                switch (action(rng)) {
                case 0: clock_unset(c); break;
                case 1: clock_fdelay(c, -1.0); break;
                default: clock_fdelay(c, static_cast<double>(pick(rng)) * 0.1); break;
                }
            }
        },
        [] { sched_poll(1); });
    double t = future();
    // Order matters here: everything left from the storm is unset before the counts are cleared,
    // so that only the final round of settings is counted.
    for (t_clock *c : clocks)
        clock_unset(c);
    for (Counted &x : owners)
        x.runs.store(0);
    for (t_clock *c : clocks)
        clock_fset(c, t);
    // All clocks share the time t, and polling it repeatedly gives a clock linked twice the chance
    // to run again and spoil its count of 1.
    for (int poll = 0; poll < 10; ++poll)
        poll_at(t);
    for (const Counted &x : owners)
        EXPECT_EQ(x.runs.load(), 1);
    for (t_clock *c : clocks)
        object_free(c);
}

TEST_F(SchedulingStress, QueueElementsSetAndUnsetFromEightThreads)
{
    std::vector<Counted> owners(kThreads * kItemsPerThread);
    std::vector<t_qelem *> elements;
    std::vector<t_sysqelem *> system;
    for (Counted &x : owners) {
        // Both elements count into the same owner, which is why the final count is 2 and not 1.
        elements.push_back(qelem_new(&x, as_method(count_run)));
        system.push_back(sysqelem_new(&x, as_method(count_run)));
    }
    storm_while_serving(
        [&](int t, std::mt19937 &rng) {
            std::uniform_int_distribution<int> pick(0, kItemsPerThread - 1), action(0, 4);
            for (int round = 0; round < kRoundsPerThread; ++round) {
                int i = t * kItemsPerThread + pick(rng);
                switch (action(rng)) {
                case 0: qelem_unset(elements[i]); break;
                case 1: qelem_front(elements[i]); break;
                case 2: sysqelem_set(system[i]); break;
                case 3: sysqelem_unset(system[i]); break;
                default: qelem_set(elements[i]); break;
                }
            }
        },
        [] {
            sched_dequeue();
            sysqelem_dequeue();
        });
    // Empties both queues completely before the next loop sets anything, so no leftover of the
    // storm adds to the new counts.
    for (size_t i = 0; i < owners.size(); ++i) {
        qelem_unset(elements[i]);
        sysqelem_unset(system[i]);
        owners[i].runs.store(0);
    }
    for (size_t i = 0; i < owners.size(); ++i) {
        qelem_set(elements[i]);
        sysqelem_set(system[i]);
    }
    for (int pass = 0; pass < 3; ++pass) {
        sched_dequeue();
        sysqelem_dequeue();
    }
    for (const Counted &x : owners)
        EXPECT_EQ(x.runs.load(), 2) << "one main-queue and one system-queue call";
    for (size_t i = 0; i < owners.size(); ++i) {
        qelem_free(elements[i]);
        object_free(system[i]);
    }
}

std::atomic<long> g_deferred_sum{0};

void add_deferred(schedtest::Owner *, t_symbol *, short argc, t_atom *argv)
{
    // A call arriving with the wrong number of atoms takes away a million, far more than all the
    // correct calls add. With one such call among 16000 the sum is 15999 - 1000000 = -984001.
    g_deferred_sum.fetch_add(argc == 1 ? static_cast<long>(atom_getlong(argv)) : -1000000);
}

// Every call marks its object for the purge, so eight threads also race on
// the object's flags.
TEST_F(SchedulingStress, DeferredCallsFromEightThreadsAllArrive)
{
    schedtest::Owner *x = schedtest::new_owner(1);
    g_deferred_sum.store(0);
    storm_while_serving(
        [&](int t, std::mt19937 &) {
            for (int round = 0; round < kRoundsPerThread; ++round) {
                // The atom lives for one round only, while the call runs later on the main thread,
                // so the sum also shows that the argument's value was kept.
                t_atom a;
                atom_setlong(&a, 1);
                defer_low(x, as_method(add_deferred), nullptr, 1, &a);
            }
        },
        [] { sched_dequeue(); });
    // The storm can end with calls still queued. Passes go on until the queue reports idle, with a
    // limit of 1000 so that a queue that never empties fails the test instead of hanging it.
    for (int pass = 0; pass < 1000 && !sched_idledequeue(); ++pass)
        sched_dequeue();
    sched_dequeue();
    EXPECT_EQ(g_deferred_sum.load(), static_cast<long>(kThreads) * kRoundsPerThread);
    // Freed only after the queue has been drained, since each deferred call names this object as
    // its receiver.
    object_free(x);
}

} // namespace
