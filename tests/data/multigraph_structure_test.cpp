// The dependency graph's structure: connecting with and without the cycle
// test, roots and leaves, notifications, disconnecting, dependency order,
// walks, resizing and the freeing of values by their ownership flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "notice_listener.h"
#include "vyl/internal/multigraph.h"
#include "vyl/vyl.h"
#include "vyl/internal/types.h"

namespace {

using Nodes = std::vector<t_multinode *>;
using Words = std::vector<std::string>;

// Copies the pointers, so the result outlives the list. The cast does not look at the items: a
// list of edges may pass through too, as long as the caller casts each pointer back before using
// it.
Nodes items_of(t_linklist *list)
{
    Nodes out;
    for (t_atom_long i = 0; i < linklist_getsize(list); ++i)
        out.push_back(static_cast<t_multinode *>(linklist_getindex(list, i)));
    return out;
}

// Compares by pointer; a negative index means the item is not in the list.
bool holds(t_linklist *list, void *item)
{
    return linklist_objptr2index(list, item) >= 0;
}

class GraphTest : public ::testing::Test {
protected:
    void SetUp() override { graph = multigraph_new(nullptr, OBJ_FLAG_DATA); }
    // Nodes still in the graph go with it. A node taken out with multigraph_remove does not, and
    // the test has to free it.
    void TearDown() override { object_free(graph); }

    // A node with two inputs and two outputs, added to the graph.
    t_multinode *node(void *value = nullptr, long flags = OBJ_FLAG_DATA)
    {
        t_multinode *n = multinode_new(2, 2, value, flags);
        multigraph_add(graph, n);
        return n;
    }
    // Uses outlet 0 and inlet 0 only; tests that need a second edge between two nodes, or a fixed
    // order of branches, call multigraph_connect themselves.
    t_kernel_err connect(t_multinode *a, t_multinode *b) { return multigraph_connect(graph, a, 0, b, 0, nullptr, 0); }

    t_multigraph *graph = nullptr;
};

TEST_F(GraphTest, RefusesAConnectionThatClosesACycle)
{
    t_multinode *a = node();
    t_multinode *b = node();
    t_multinode *c = node();
    EXPECT_EQ(connect(a, b), 0);
    EXPECT_EQ(connect(b, c), 0);
    EXPECT_EQ(connect(b, a), -1);
    EXPECT_EQ(connect(c, a), -1) << "a cycle through a longer path";
    EXPECT_EQ(connect(a, a), -1) << "a node feeding itself";
    EXPECT_EQ(connect(a, c), 0) << "a second path is no cycle";
    // The accepted edges are a to b, b to c and a to c; the three refused calls left nothing
    // behind.
    EXPECT_EQ(linklist_getsize(graph->g_edges), 3);
}

TEST_F(GraphTest, RelaxedConnectionMakesTheCycleAndTheOrderFails)
{
    t_multinode *a = node();
    t_multinode *b = node();
    ASSERT_EQ(connect(a, b), 0);
    EXPECT_EQ(multigraph_connect_relaxed(graph, b, 0, a, 0, nullptr, 0), 0);
    t_multinode *cycle = nullptr;
    EXPECT_EQ(multigraph_dependency_chain(graph, &cycle), nullptr);
    // Both nodes lie on the cycle, so either is a correct report.
    EXPECT_TRUE(cycle == a || cycle == b);
    EXPECT_EQ(multigraph_scheduler_new(graph), nullptr) << "a cycle cannot be scheduled";
    // Walks on the cycle end, with or without visiting each node once.
    for (long flags : {0L, long(MULTINODE_WALK_ONCE), long(MULTINODE_WALK_UPSTREAM)}) {
        long visits = 0;
        // The comma expression counts the visit and then returns 0, so the callback never asks the
        // walk to stop; the walk has to end by itself.
        multinode_iterfun(a, flags, [](void *, void *count) -> long { return ++*static_cast<long *>(count), 0; },
                          &visits);
        EXPECT_GE(visits, 1);
    }
}

TEST_F(GraphTest, DependencyOrderPutsSourcesFirst)
{
    t_multinode *a = node();
    t_multinode *b = node();
    t_multinode *c = node();
    // Made in an order unlike the dependency order.
    ASSERT_EQ(connect(b, c), 0);
    ASSERT_EQ(connect(a, b), 0);
    t_linklist *chain = multigraph_dependency_chain(graph, nullptr);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(items_of(chain), (Nodes{a, b, c}));
    // The list belongs to the caller, and freeing it leaves its nodes alive: b is used again right
    // after.
    object_free(chain);

    chain = multinode_dependency_chain(b, nullptr);
    ASSERT_NE(chain, nullptr);
    // c is downstream of b and so stays out, though it is in the same graph.
    EXPECT_EQ(items_of(chain), (Nodes{a, b})) << "a node and what is upstream of it";
    object_free(chain);
}

TEST_F(GraphTest, DependencyOrderOfAWiderGraph)
{
    // Layers of diamonds joined by cross edges: every edge must point
    // forward in the order, and every node appears once.
    Nodes all;
    for (int i = 0; i < 40; ++i)
        all.push_back(node());
    // Every node is joined to the next, and to the third one after it where that exists: i = 36
    // still reaches 39, while i = 37 gets only the edge to 38.
    for (int i = 0; i + 1 < 40; ++i) {
        connect(all[i], all[i + 1]);
        if (i + 3 < 40)
            multigraph_connect(graph, all[i], 1, all[i + 3], 1, nullptr, 0);
    }
    // Has no edges at all, so it can stand anywhere in the order but must not be left out: 41
    // entries are expected, not 40.
    t_multinode *alone = node();
    t_linklist *chain = multigraph_dependency_chain(graph, nullptr);
    ASSERT_NE(chain, nullptr);
    Nodes order = items_of(chain);
    EXPECT_EQ(order.size(), all.size() + 1);
    EXPECT_EQ(std::count(order.begin(), order.end(), alone), 1);
    auto position = [&](t_multinode *n) { return std::find(order.begin(), order.end(), n) - order.begin(); };
    // The items here are edges that items_of merely passed through as node pointers; going by void
    // * restores their real type.
    for (void *e : items_of(graph->g_edges)) {
        auto *edge = static_cast<t_multiedge *>(e);
        EXPECT_LT(position(edge->e_src), position(edge->e_dst));
    }
    object_free(chain);
}

TEST_F(GraphTest, RootsAndLeavesFollowTheConnections)
{
    t_multinode *a = node();
    t_multinode *b = node();
    EXPECT_TRUE(holds(graph->g_roots, a) && holds(graph->g_leaves, a)) << "a lone node is both";
    ASSERT_EQ(connect(a, b), 0);
    EXPECT_TRUE(holds(graph->g_roots, a));
    EXPECT_FALSE(holds(graph->g_leaves, a));
    EXPECT_FALSE(holds(graph->g_roots, b));
    EXPECT_TRUE(holds(graph->g_leaves, b));
    // A second edge between them changes nothing; removing one of two
    // changes nothing either.
    ASSERT_EQ(multigraph_connect(graph, a, 1, b, 1, nullptr, 0), 0);
    ASSERT_EQ(multigraph_disconnect(graph, a, 1, b, 1), 0);
    // The edge from outlet 0 still stands, so a keeps feeding b and is no leaf yet.
    EXPECT_FALSE(holds(graph->g_leaves, a));
    ASSERT_EQ(multigraph_disconnect(graph, a, 0, b, 0), 0);
    EXPECT_TRUE(holds(graph->g_leaves, a));
    EXPECT_TRUE(holds(graph->g_roots, b));
    // Two unconnected nodes again, each in both lists; a size of 2 also shows that none was
    // entered twice.
    EXPECT_EQ(linklist_getsize(graph->g_roots), 2);
    EXPECT_EQ(linklist_getsize(graph->g_leaves), 2);
}

TEST_F(GraphTest, ClientsHearEachChange)
{
    notice::Listener *client = notice::listener_new();
    // Attached before the first node is added, so that both "add" notices are heard.
    ASSERT_EQ(object_attach_byptr_register(client, graph, gensym("nobox")), 0);
    t_multinode *a = node();
    t_multinode *b = node();
    ASSERT_EQ(connect(a, b), 0);
    // The edge runs from a to b, so naming its ends the other way round finds nothing. The failed
    // call must not send a notice either: the words below hold a single "disconnect".
    EXPECT_EQ(multigraph_disconnect(graph, b, 0, a, 0), -1) << "no such edge";
    EXPECT_EQ(multigraph_disconnect(graph, a, 0, b, 0), 0);
    EXPECT_EQ(multigraph_remove(graph, b), 1);
    EXPECT_EQ(notice::words(client), (Words{"add", "add", "connect", "disconnect", "remove"}));
    // Removed nodes are no longer freed by the graph, so the test does it. The client is detached
    // while both it and the graph are alive, and freed only afterwards.
    object_free(b);
    object_detach_byptr(client, graph);
    object_free(client);
}

TEST_F(GraphTest, RemovingANodeDisconnectsAllItsEdges)
{
    t_multinode *a = node();
    t_multinode *b = node();
    t_multinode *c = node();
    connect(a, b);
    connect(b, c);
    EXPECT_EQ(multigraph_remove(graph, b), 2);
    EXPECT_EQ(linklist_getsize(graph->g_edges), 0);
    // The neighbours' counts must fall along with the edges, and with no edges left a becomes a
    // leaf and c a root.
    EXPECT_EQ(a->n_outgoing, 0);
    EXPECT_EQ(c->n_incoming, 0);
    EXPECT_TRUE(holds(graph->g_leaves, a));
    EXPECT_TRUE(holds(graph->g_roots, c));
    EXPECT_FALSE(holds(graph->g_nodes, b));
    object_free(b);
}

TEST_F(GraphTest, BadConnectionsAreRefused)
{
    t_multinode *a = node();
    t_multinode *b = node();
    struct Case {
        t_multinode *src;
        long outlet;
        t_multinode *dst;
        long inlet;
        t_kernel_err result;
    };
    // Nodes have two outlets and two inlets, numbered 0 and 1, so 2 is the first number out of
    // range. A missing node gives a different error from a bad number.
    const Case cases[] = {
        {a, 2, b, 0, -1}, {a, -1, b, 0, -1}, {a, 0, b, 5, -1},        // no such outlet or inlet
        {nullptr, 0, b, 0, KERNEL_ERR_INVALID_PTR}, {a, 0, nullptr, 0, KERNEL_ERR_INVALID_PTR},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(multigraph_connect(graph, c.src, c.outlet, c.dst, c.inlet, nullptr, 0), c.result);
        // The form without the cycle test checks its arguments in the same way.
        EXPECT_EQ(multigraph_connect_relaxed(graph, c.src, c.outlet, c.dst, c.inlet, nullptr, 0), c.result);
    }
    EXPECT_EQ(multigraph_connect(nullptr, a, 0, b, 0, nullptr, 0), KERNEL_ERR_INVALID_PTR);
    EXPECT_EQ(multigraph_disconnect(nullptr, a, 0, b, 0), KERNEL_ERR_INVALID_PTR);
    EXPECT_EQ(linklist_getsize(graph->g_edges), 0);
}

struct Collected {
    std::vector<void *> items;
    // The default of -1 never equals a size, so the walk runs to its end.
    long stop_after = -1;
};

// Returns 1 for the item that brings the size to stop_after and 0 for all others, later ones
// included. An item may be a node, an edge or a value, depending on the walk's flags, so it is
// stored without a type.
long collect(void *item, void *arg)
{
    auto *c = static_cast<Collected *>(arg);
    c->items.push_back(item);
    return static_cast<long>(c->items.size()) == c->stop_after ? 1 : 0;
}

TEST_F(GraphTest, WalksFollowTheirFlags)
{
    //   a -> b -> d
    //   a -> c -> d
    int va = 1, vb = 2, vc = 3, vd = 4;
    // The values are locals of the test, which works because node's default flag leaves them
    // unfreed.
    t_multinode *a = node(&va);
    t_multinode *b = node(&vb);
    t_multinode *c = node(&vc);
    t_multinode *d = node(&vd);
    connect(a, b);
    // Goes out of outlet 1, so that a's branch to b on outlet 0 is walked first; the expected
    // lists below rest on this order.
    multigraph_connect(graph, a, 1, c, 0, nullptr, 0);
    connect(b, d);
    multigraph_connect(graph, c, 0, d, 1, nullptr, 0);

    struct Case {
        const char *what;
        t_multinode *start;
        long flags;
        std::vector<void *> items;
    };
    // The walk goes depth first: from a it takes b and d below it, then c, and d a second time by
    // the other path. Visiting once drops that second d. Upstream from d, inlet 0 leads to b and
    // on to a, then inlet 1 to c, where a is not repeated.
    const Case cases[] = {
        {"downstream, every path", a, 0, {b, d, c, d}},
        {"once", a, MULTINODE_WALK_ONCE, {b, d, c}},
        {"direct neighbours", a, MULTINODE_WALK_NEIGHBOURS, {b, c}},
        {"with the start node", a, MULTINODE_WALK_SELF | MULTINODE_WALK_ONCE, {a, b, d, c}},
        {"values", a, MULTINODE_WALK_VALUES | MULTINODE_WALK_NEIGHBOURS, {&vb, &vc}},
        {"upstream", d, MULTINODE_WALK_UPSTREAM | MULTINODE_WALK_ONCE, {b, a, c}},
        {"from a leaf", d, 0, {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        Collected got;
        EXPECT_EQ(multinode_iterfun(k.start, k.flags, collect, &got), 0);
        EXPECT_EQ(got.items, k.items);
    }

    Collected edges;
    multinode_iterfun(a, MULTINODE_WALK_EDGES | MULTINODE_WALK_NEIGHBOURS, collect, &edges);
    ASSERT_EQ(edges.items.size(), 2u);
    // With the edges flag the items are edges; the first is the one from outlet 0, which leads to
    // b.
    EXPECT_EQ(static_cast<t_multiedge *>(edges.items[0])->e_dst, b);

    // A nonzero result ends the walk of that node's edges only.
    Collected stopped;
    // b is the first item, so collect returns 1 at once, and with the break flag neither d below
    // it nor c beside it is collected.
    stopped.stop_after = 1;
    multinode_iterfun(a, MULTINODE_WALK_BREAK, collect, &stopped);
    EXPECT_EQ(stopped.items, (std::vector<void *>{b}));

    EXPECT_EQ(multinode_hasdescendant(a, d), 1);
    EXPECT_EQ(multinode_hasdescendant(d, a), 0);
    // b and c share a source and a target, but no path leads from one to the other.
    EXPECT_EQ(multinode_hasdescendant(b, c), 0);
}

TEST(MultiNode, ResizeKeepsTheListsThatRemain)
{
    t_multinode *a = multinode_new(1, 1, nullptr, 0);
    t_multinode *b = multinode_new(1, 1, nullptr, 0);
    // Connects without a graph, so the edge is the test's own to disconnect and free.
    ASSERT_NE(multinode_connect(a, 0, b, 0, nullptr, 0), nullptr);
    EXPECT_EQ(multinode_resizeio(a, 3, 4), 0);
    EXPECT_EQ(a->n_numinputs, 3);
    EXPECT_EQ(a->n_numoutputs, 4);
    EXPECT_EQ(linklist_getsize(a->n_outputs[0]), 1) << "the edge stays";
    // Index 3 is the last of the four outlets; the lists added by growing are there and empty.
    EXPECT_EQ(linklist_getsize(a->n_outputs[3]), 0);
    // Shrinks the outputs from 4 to 1 as well. List 0 survives with its edge, which is why the
    // disconnect below still finds one.
    EXPECT_EQ(multinode_resizeio(a, -2, 1), 0);
    EXPECT_EQ(a->n_numinputs, 0) << "negative counts give 0";
    t_multiedge *edge = multinode_disconnect(a, 0, b, 0);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(a->n_outgoing, 0);
    EXPECT_EQ(b->n_incoming, 0);
    EXPECT_EQ(multinode_disconnect(a, 0, b, 0), nullptr);
    // multinode_disconnect only unlinks the edge and hands it over; disconnecting through a graph
    // frees it, as the value tests show.
    object_free(edge);
    object_free(a);
    object_free(b);
}

TEST(MultiNode, FreeingANodeUnlinksAndUncountsItsEdges)
{
    t_multinode *a = multinode_new(1, 1, nullptr, 0);
    t_multinode *b = multinode_new(1, 1, nullptr, 0);
    t_multiedge *edge = multinode_connect(a, 0, b, 0, nullptr, 0);
    object_free(a);
    EXPECT_EQ(linklist_getsize(b->n_inputs[0]), 0);
    EXPECT_EQ(b->n_incoming, 0);
    // The edge outlives the node: its source is cleared, but the edge itself is still there to be
    // read here and freed by the test.
    EXPECT_EQ(edge->e_src, nullptr);
    object_free(edge);
    object_free(b);
}

struct Owned {
    t_object ob;
};

// Global because owned_free gets only the object and has nowhere else to count. The test sets it
// to 0 before it makes any object.
int g_owned_freed = 0;

void owned_free(Owned *)
{
    ++g_owned_freed;
}

t_object *owned_new()
{
    // A static local, so the class is made and registered on the first call and reused by later
    // ones.
    static t_class *c = [] {
        t_class *k = class_new("multigraphtest_owned", nullptr, as_method(owned_free), sizeof(Owned), nullptr, 0);
        class_register(gensym("nobox"), k);
        return k;
    }();
    return static_cast<t_object *>(object_alloc(c));
}

TEST(MultiGraphValues, AreFreedByTheirFlags)
{
    g_owned_freed = 0;
    t_multigraph *graph = multigraph_new(nullptr, 0);
    int plain = 0;
    // Its node gets OBJ_FLAG_REF, so the graph leaves it alone and the test frees it at the end.
    t_object *kept = owned_new();
    t_multinode *a = multinode_new(1, 1, owned_new(), OBJ_FLAG_OBJ);
    t_multinode *b = multinode_new(1, 1, kept, OBJ_FLAG_REF);
    // This value is a plain memory block and not an object, so freeing it does not show in
    // g_owned_freed.
    t_multinode *c = multinode_new(1, 1, sysmem_newptr(32), OBJ_FLAG_MEMORY);
    t_multinode *d = multinode_new(1, 1, &plain, OBJ_FLAG_DATA);
    for (t_multinode *n : {a, b, c, d})
        multigraph_add(graph, n);
    ASSERT_EQ(multigraph_connect(graph, a, 0, b, 0, owned_new(), OBJ_FLAG_OBJ), 0);
    // A second edge with a value of its own, disconnected right away, to tell freeing at
    // disconnection from freeing along with the graph.
    ASSERT_EQ(multigraph_connect(graph, c, 0, d, 0, owned_new(), OBJ_FLAG_OBJ), 0);
    ASSERT_EQ(multigraph_disconnect(graph, c, 0, d, 0), 0);
    EXPECT_EQ(g_owned_freed, 1) << "a disconnected edge is freed with its value";
    object_free(graph);
    // One came from the disconnected edge; freeing the graph adds a's value and that of the edge
    // from a to b. A count of 4 would mean that kept was freed too.
    EXPECT_EQ(g_owned_freed, 3) << "node a's value and the last edge's; the reference stays";
    object_free(kept);
}

} // namespace
