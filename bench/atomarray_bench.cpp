// The small kernel containers: appending to an atom array (one resize per
// append), appending to a string (growth with slack), and index-map lookups
// both ways plus inserts at the front, at 100 and 10,000 items.
#include <benchmark/benchmark.h>

#include <vector>

#include "vyl/internal/indexmap.h"
#include "vyl/vyl.h"

namespace {

// Times the containers through their public calls, with the item count taken from the benchmark's
// argument. The append and insert loops build a fresh container in each pass and free it there, so
// making and freeing are part of the time, and they report items per second. The lookup loop fills
// one map before the clock starts and reports the time of a pair of lookups.
void BM_AtomArrayAppend(benchmark::State &state)
{
    t_atom a;
    atom_setlong(&a, 1);
    for (auto _ : state) {
        t_atomarray *x = atomarray_new(0, nullptr);
        for (int64_t i = 0; i < state.range(0); i++)
            atomarray_appendatom(x, &a);
        object_free(x);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AtomArrayAppend)->Arg(100)->Arg(10000);

void BM_StringAppend(benchmark::State &state)
{
    for (auto _ : state) {
        t_string *x = string_new("");
        // Five characters go in each time, so 100 appends end in a string of 500.
        for (int64_t i = 0; i < state.range(0); i++)
            string_append(x, "word ");
        object_free(x);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StringAppend)->Arg(100)->Arg(10000);

void BM_IndexMapLookups(benchmark::State &state)
{
    const int64_t n = state.range(0);
    // The map is given the addresses of these ints, so the vector must keep its size while the map
    // is in use.
    std::vector<int> items(static_cast<size_t>(n));
    t_indexmap *x = indexmap_new();
    for (int &item : items)
        indexmap_append(x, &item);
    int64_t i = 0;
    for (auto _ : state) {
        t_atom_long index = 0;
        void *data = indexmap_datafromindex(x, i);
        indexmap_indexfromdata(x, data, &index);
        benchmark::DoNotOptimize(index);
        // Neither 100 nor 10,000 shares a factor with 7, so the walk reaches each index before it
        // repeats: 0, 7, up to 98, then 5.
        i = (i + 7) % n;
    }
    object_free(x);
}
BENCHMARK(BM_IndexMapLookups)->Arg(100)->Arg(10000);

void BM_IndexMapInsertAtFront(benchmark::State &state)
{
    std::vector<int> items(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        t_indexmap *x = indexmap_new();
        // Position 0 is asked for each time, so the items end up in reverse order.
        for (int &item : items)
            indexmap_insert(x, 0, &item);
        object_free(x);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IndexMapInsertAtFront)->Arg(100)->Arg(10000);

} // namespace
