// The kernel containers at 10, 1,000 and 100,000 items: hash-table lookups
// (default slot count, a slot count sized to the items, and a sized
// read-only table), list appends
// and list access by index.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vyl/vyl.h"
#include "vyl/class.h"

namespace {

// The first n keys; made once, since the framework runs each case more
// than once.
const std::vector<t_symbol *> &keys_upto(int64_t n)
{
    static std::vector<t_symbol *> keys;
    while (static_cast<int64_t>(keys.size()) < n)
        keys.push_back(gensym(("containers_bench_key_" + std::to_string(keys.size())).c_str()));
    return keys;
}

void lookup_in(benchmark::State &state, t_atom_long slots, bool readonly = false)
{
    int64_t n = state.range(0);
    const std::vector<t_symbol *> &all_keys = keys_upto(n);
    std::vector<t_symbol *> keys(all_keys.begin(), all_keys.begin() + n);
    t_hashtab *table = hashtab_new(slots);
    hashtab_flags(table, OBJ_FLAG_SILENT);
    for (int64_t i = 0; i < n; ++i)
        hashtab_storelong(table, keys[static_cast<size_t>(i)], i);
    hashtab_readonly(table, readonly ? 1 : 0);
    size_t next = 0;
    for (auto _ : state) {
        t_object *value = nullptr;
        hashtab_lookup(table, keys[next], &value);
        benchmark::DoNotOptimize(value);
        if (++next == keys.size())
            next = 0;
    }
    state.SetItemsProcessed(state.iterations());
    object_free(table);
}

void BM_hashtab_lookup_default_slots(benchmark::State &state)
{
    lookup_in(state, 0);
}
BENCHMARK(BM_hashtab_lookup_default_slots)->Arg(10)->Arg(1000)->Arg(100000);

void BM_hashtab_lookup_sized_slots(benchmark::State &state)
{
    lookup_in(state, state.range(0));
}
BENCHMARK(BM_hashtab_lookup_sized_slots)->Arg(10)->Arg(1000)->Arg(100000);

// A read-only table, as the JSON reader makes them: no bucket locks.
void BM_hashtab_lookup_readonly(benchmark::State &state)
{
    lookup_in(state, state.range(0), true);
}
BENCHMARK(BM_hashtab_lookup_readonly)->Arg(10)->Arg(1000)->Arg(100000);

void *as_item(int64_t i)
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(i + 1));
}

void BM_linklist_append(benchmark::State &state)
{
    int64_t n = state.range(0);
    for (auto _ : state) {
        t_linklist *list = linklist_new();
        linklist_flags(list, OBJ_FLAG_DATA);
        for (int64_t i = 0; i < n; ++i)
            linklist_append(list, as_item(i));
        state.PauseTiming();
        linklist_chuck(list);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_linklist_append)->Arg(10)->Arg(1000)->Arg(100000);

void BM_linklist_getindex(benchmark::State &state)
{
    int64_t n = state.range(0);
    t_linklist *list = linklist_new();
    linklist_flags(list, OBJ_FLAG_DATA);
    for (int64_t i = 0; i < n; ++i)
        linklist_append(list, as_item(i));
    // Indexes spread over the list, so the walk length averages half of it.
    int64_t index = 0;
    const int64_t stride = n > 7 ? n / 7 * 3 + 1 : 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(linklist_getindex(list, index));
        index = (index + stride) % n;
    }
    state.SetItemsProcessed(state.iterations());
    linklist_chuck(list);
}
BENCHMARK(BM_linklist_getindex)->Arg(10)->Arg(1000)->Arg(100000);

} // namespace

