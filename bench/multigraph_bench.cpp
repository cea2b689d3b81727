// The dependency graph and the quickmap: connecting a chain with the cycle
// test (each connection walks downstream of its destination), the
// dependency order of a layered graph, one parallel run over it with empty
// node functions (the scheduling cost alone), and the quickmap's exact and
// ceiling lookups.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "vyl/vyl.h"
#include "vyl/internal/quickmap.h"

namespace {

// n nodes, each feeding the next three.
t_multigraph *layered_graph(long n)
{
    t_multigraph *g = multigraph_new(nullptr, 0);
    std::vector<t_multinode *> nodes;
    for (long i = 0; i < n; ++i) {
        nodes.push_back(multinode_new(1, 1, nullptr, 0));
        multigraph_add(g, nodes.back());
    }
    // Connections only run from a lower index to a higher one, so the graph has no cycle. The last
    // nodes have fewer successors: with n = 64, node 61 feeds 62 and 63, and node 63 feeds none,
    // 186 connections in all.
    for (long i = 0; i < n; ++i)
        for (long j = i + 1; j <= i + 3 && j < n; ++j)
            multigraph_connect_relaxed(g, nodes[i], 0, nodes[j], 0, nullptr, 0);
    return g;
}

void BM_multigraph_connect_chain(benchmark::State &state)
{
    for (auto _ : state) {
        t_multigraph *g = multigraph_new(nullptr, 0);
        t_multinode *previous = nullptr;
        for (long i = 0; i < state.range(0); ++i) {
            t_multinode *n = multinode_new(1, 1, nullptr, 0);
            multigraph_add(g, n);
            // The first node has nothing to connect to, so 16 nodes make 15 connections. Each
            // destination was only just added and has nothing downstream yet, which keeps the walk
            // of the cycle test short.
            if (previous)
                multigraph_connect(g, previous, 0, n, 0, nullptr, 0);
            previous = n;
        }
        // Freeing the graph is inside the timed loop, so the result covers building and teardown
        // together.
        object_free(g);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_multigraph_connect_chain)->Arg(16)->Arg(128);

void BM_multigraph_dependency_chain(benchmark::State &state)
{
    t_multigraph *g = layered_graph(state.range(0));
    for (auto _ : state) {
        // The graph is built once and reused; only the list is made and freed in each pass.
        t_linklist *chain = multigraph_dependency_chain(g, nullptr);
        benchmark::DoNotOptimize(chain);
        object_free(chain);
    }
    object_free(g);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_multigraph_dependency_chain)->Arg(64)->Arg(512);

void empty_node(t_sysparallel_worker *, t_multinode *node, void *)
{
    benchmark::DoNotOptimize(node);
}

void BM_multigraph_parallel_run(benchmark::State &state)
{
    t_multigraph *g = layered_graph(256);
    t_multigraph_scheduler *s = multigraph_scheduler_new(g);
    t_multigraph_parallel_iterator *it = multigraph_parallel_iterator_new(s, nullptr, empty_node, state.range(0), 0);
    for (auto _ : state) {
        // The iterator and scheduler are reused across passes, and each execute is paired with a
        // complete before the next begins.
        multigraph_parallel_iterator_execute(it);
        multigraph_scheduler_complete(s);
    }
    // Freed in the reverse order of making, since the iterator was made from the scheduler and the
    // scheduler from the graph.
    multigraph_parallel_iterator_free(it);
    object_free(s);
    object_free(g);
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_multigraph_parallel_run)->Arg(1)->Arg(4)->UseRealTime();

void *key(intptr_t n)
{
    // The number itself serves as the pointer value; these keys are only compared and must never
    // be dereferenced.
    return reinterpret_cast<void *>(n);
}

t_quickmap *filled_quickmap(long n)
{
    t_quickmap *m = quickmap_new();
    // Counting starts at 1 so that no key is a null pointer. With n = 100 the pairs run from 1 and
    // 10 to 100 and 1000.
    for (intptr_t i = 1; i <= n; ++i)
        quickmap_add(m, key(i), key(i * 10));
    return m;
}

void BM_quickmap_lookup_exact(benchmark::State &state)
{
    t_quickmap *m = filled_quickmap(state.range(0));
    void *out = nullptr;
    intptr_t i = 0;
    for (auto _ : state) {
        // Cycles through the second keys 10, 20 and so on to 1000, then starts again at 10, so
        // every lookup is a hit.
        quickmap_lookup_key2(m, key((i++ % state.range(0) + 1) * 10), &out);
        benchmark::DoNotOptimize(out);
    }
    object_free(m);
}
BENCHMARK(BM_quickmap_lookup_exact)->Arg(100);

void BM_quickmap_lookup_ceiling(benchmark::State &state)
{
    t_quickmap *m = filled_quickmap(state.range(0));
    void *out = nullptr;
    void *found = nullptr;
    intptr_t i = 0;
    for (auto _ : state) {
        // Asks for 5, 15 and so on to 995, which always fall between stored keys: 5 has 10 above
        // it and 995 has 1000. No query matches exactly, and none lies past the last key.
        quickmap_lookup_key2_approximate(m, key((i++ % state.range(0)) * 10 + 5), &out, &found);
        benchmark::DoNotOptimize(found);
    }
    object_free(m);
}
BENCHMARK(BM_quickmap_lookup_ceiling)->Arg(100);

} // namespace
