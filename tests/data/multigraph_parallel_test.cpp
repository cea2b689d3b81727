// Parallel runs over a dependency graph: each node runs once per run, on
// any worker, and only after every node feeding it was released.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "vyl/multigraph.h"
#include "vyl/vyl.h"

namespace {

// What the node function saw, in the order it happened.
struct Trace {
    // Guards events alone; the two counters are atomic, so run_node updates them without holding
    // it.
    std::mutex lock;
    std::vector<std::string> events;
    std::atomic<int> running{0};
    // High-water mark of running. No test resets it, so after several runs it holds the highest
    // overlap of them all.
    std::atomic<int> most_running{0};
    // How long a node waits for a second one to run beside it: a loaded
    // machine may start the workers one after the other otherwise.
    std::chrono::milliseconds wait_for_company{0};

    // Reads n_value as a C string, so a node passed here must carry its name as its value. The
    // text of what ends in its own space: "start " and node "A" give "start A".
    void note(const char *what, t_multinode *node)
    {
        std::lock_guard<std::mutex> hold(lock);
        events.push_back(std::string(what) + static_cast<const char *>(node->n_value));
    }
    // Position of the first matching event, or -1 if there is none. Positions tell the order
    // within one run only if events was cleared before that run.
    long at(const std::string &event)
    {
        std::lock_guard<std::mutex> hold(lock);
        auto it = std::find(events.begin(), events.end(), event);
        return it == events.end() ? -1 : static_cast<long>(it - events.begin());
    }
    long count(const std::string &event)
    {
        std::lock_guard<std::mutex> hold(lock);
        return static_cast<long>(std::count(events.begin(), events.end(), event));
    }
};

// Notes the start before anything else and the end after everything else, so the two events
// enclose the node's whole stay here. running drops before the function returns, so a node started
// after this one's release no longer counts it.
void run_node(t_sysparallel_worker *, t_multinode *node, void *data)
{
    auto *trace = static_cast<Trace *>(data);
    trace->note("start ", node);
    int now = ++trace->running;
    int seen = trace->most_running.load();
    // A failed exchange reloads seen, so the loop ends when now is stored or another worker has
    // already stored as much. With now 2 and seen 1 it stores 2; if another worker got 3 in first,
    // seen becomes 3 and nothing is written.
    while (now > seen && !trace->most_running.compare_exchange_weak(seen, now)) {
    }
    auto until = std::chrono::steady_clock::now() + trace->wait_for_company;
    // Since most_running never falls, one overlap ends the wait for the nodes running now and for
    // later ones. With the default wait of zero the deadline has already passed and the loop body
    // is skipped.
    while (trace->most_running.load() < 2 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Keeps the node busy for a moment, so that a dependent started too early would note its start
    // before this node's end.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    --trace->running;
    trace->note("end ", node);
}

class ParallelTest : public ::testing::Test {
protected:
    void SetUp() override { graph = multigraph_new(nullptr, 0); }
    // Frees in the reverse order of making: the iterator was built on the scheduler, and the
    // scheduler on the graph. Tests that never call prepare may leave either pointer null.
    void TearDown() override
    {
        if (iterator)
            multigraph_parallel_iterator_free(iterator);
        if (scheduler)
            object_free(scheduler);
        object_free(graph);
    }
    // The node keeps the bare pointer, so the characters must outlive the last run that notes it.
    // String literals do; built names need a container that stays put.
    t_multinode *node(const char *name)
    {
        t_multinode *n = multinode_new(2, 2, const_cast<char *>(name), OBJ_FLAG_DATA);
        multigraph_add(graph, n);
        return n;
    }
    // Called after the nodes and edges are in place. The address of trace comes back as the data
    // argument of run_node.
    void prepare(long workers)
    {
        scheduler = multigraph_scheduler_new(graph);
        ASSERT_NE(scheduler, nullptr);
        iterator = multigraph_parallel_iterator_new(scheduler, &trace, run_node, workers, 0);
        ASSERT_NE(iterator, nullptr);
    }

    t_multigraph *graph = nullptr;
    t_multigraph_scheduler *scheduler = nullptr;
    t_multigraph_parallel_iterator *iterator = nullptr;
    Trace trace;
};

TEST_F(ParallelTest, DiamondRunsTheLastNodeAfterBothMiddleNodes)
{
    t_multinode *a = node("A");
    t_multinode *b = node("B");
    t_multinode *c = node("C");
    t_multinode *d = node("D");
    ASSERT_EQ(multigraph_connect(graph, a, 0, b, 0, nullptr, 0), 0);
    ASSERT_EQ(multigraph_connect(graph, a, 1, c, 0, nullptr, 0), 0);
    ASSERT_EQ(multigraph_connect(graph, b, 0, d, 0, nullptr, 0), 0);
    ASSERT_EQ(multigraph_connect(graph, c, 0, d, 1, nullptr, 0), 0);
    prepare(4);
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE(run);
        {
            std::lock_guard<std::mutex> hold(trace.lock);
            // Without this, at would find the events of the first run and count would grow by one
            // with each run.
            trace.events.clear();
        }
        EXPECT_EQ(multigraph_parallel_iterator_execute(iterator), 0);
        for (const char *n : {"A", "B", "C", "D"})
            EXPECT_EQ(trace.count(std::string("start ") + n), 1) << n;
        EXPECT_EQ(trace.at("start A"), 0);
        EXPECT_GT(trace.at("start B"), trace.at("end A"));
        EXPECT_GT(trace.at("start C"), trace.at("end A"));
        EXPECT_GT(trace.at("start D"), trace.at("end B"));
        EXPECT_GT(trace.at("start D"), trace.at("end C"));
        // A finished scheduler hands out no nodes until it is completed, so the next pass of the
        // loop depends on this call.
        multigraph_scheduler_complete(scheduler);
    }
    EXPECT_EQ(trace.most_running.load() <= 2, true) << "only B and C may overlap";
}

TEST_F(ParallelTest, IndependentNodesRunAtTheSameTime)
{
    // Eight roots feeding one sink: with several workers some roots overlap.
    t_multinode *sink = node("sink");
    static const char *names[] = {"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7"};
    for (const char *n : names)
        ASSERT_EQ(multigraph_connect(graph, node(n), 0, sink, 0, nullptr, 0), 0);
    // An upper limit, not a fixed delay: the first root waits up to two seconds, and all waits end
    // once a second node is running.
    trace.wait_for_company = std::chrono::seconds(2);
    prepare(4);
    EXPECT_EQ(multigraph_parallel_iterator_execute(iterator), 0);
    for (const char *n : names)
        EXPECT_LT(trace.at(std::string("end ") + n), trace.at("start sink"));
    EXPECT_EQ(trace.count("start sink"), 1);
    EXPECT_GT(trace.most_running.load(), 1);
}

TEST_F(ParallelTest, LayeredGraphHonoursEveryEdge)
{
    std::vector<std::string> names;
    for (int i = 0; i < 30; ++i)
        names.push_back("n" + std::to_string(i));
    std::vector<t_multinode *> nodes;
    // A second loop on purpose: growing the vector of names moves its strings, and short ones hold
    // their characters inside themselves, so pointers taken while it was filled could dangle.
    for (const std::string &n : names)
        nodes.push_back(node(n.c_str()));
    for (int i = 0; i < 30; ++i)
        for (int j : {i + 1, i + 4, i + 7})
            if (j < 30)
                multigraph_connect(graph, nodes[i], j % 2, nodes[j], (i + j) % 2, nullptr, 0);
    prepare(0); // one worker per processor
    for (int run = 0; run < 2; ++run) {
        {
            std::lock_guard<std::mutex> hold(trace.lock);
            trace.events.clear();
        }
        EXPECT_EQ(multigraph_parallel_iterator_execute(iterator), 0);
        for (void *e : [&] {
                 // Takes the edges from the graph's own list, so the order is checked against what
                 // the graph holds.
                 std::vector<void *> v;
                 for (t_atom_long k = 0; k < linklist_getsize(graph->g_edges); ++k)
                     v.push_back(linklist_getindex(graph->g_edges, k));
                 return v;
             }()) {
            auto *edge = static_cast<t_multiedge *>(e);
            EXPECT_LT(trace.at(std::string("end ") + static_cast<const char *>(edge->e_src->n_value)),
                      trace.at(std::string("start ") + static_cast<const char *>(edge->e_dst->n_value)));
        }
        for (const std::string &n : names)
            EXPECT_EQ(trace.count("start " + n), 1) << n;
        multigraph_scheduler_complete(scheduler);
    }
}

TEST_F(ParallelTest, NothingToRunReturnsAtOnce)
{
    prepare(2);
    EXPECT_EQ(multigraph_parallel_iterator_execute(iterator), 0);
    EXPECT_TRUE(trace.events.empty());
}

TEST_F(ParallelTest, AcquireAndReleaseFromPlainThreads)
{
    // The scheduler alone, driven by threads of the test: the chain
    // x -> y -> z comes out in order whichever thread takes it.
    t_multinode *x = node("x");
    t_multinode *y = node("y");
    t_multinode *z = node("z");
    multigraph_connect(graph, x, 0, y, 0, nullptr, 0);
    multigraph_connect(graph, y, 0, z, 0, nullptr, 0);
    scheduler = multigraph_scheduler_new(graph);
    ASSERT_NE(scheduler, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i)
        threads.emplace_back([&] {
            while (t_multinode *n = multigraph_scheduler_acquire(scheduler)) {
                // Noted before the release: y cannot be handed out until x is released, so x is
                // already in events by then, whichever threads take the two.
                trace.note("", n);
                multigraph_scheduler_release(scheduler, n);
            }
        });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(trace.events, (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(multigraph_scheduler_acquire(scheduler), nullptr) << "the run is over until completed";
}

TEST_F(ParallelTest, CompletingAnUnrunSchedulerKeepsEveryNode)
{
    t_multinode *a = node("a");
    t_multinode *b = node("b");
    multigraph_connect(graph, a, 0, b, 0, nullptr, 0);
    prepare(2);
    // Completes before any node was acquired; the run that follows must still give out both nodes,
    // once each.
    multigraph_scheduler_complete(scheduler);
    EXPECT_EQ(multigraph_parallel_iterator_execute(iterator), 0);
    EXPECT_EQ(trace.count("start a"), 1);
    EXPECT_EQ(trace.count("start b"), 1);
}

TEST(ParallelIterator, NeedsANodeFunction)
{
    EXPECT_EQ(multigraph_parallel_iterator_new(nullptr, nullptr, nullptr, 2, 0), nullptr);
}

} // namespace
