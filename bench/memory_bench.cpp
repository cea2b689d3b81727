// Memory blocks: one small block made and freed at a time (the pool's fast
// path), from one thread and from several, and a burst of many blocks made
// and then all freed, as reading and freeing a large document does (and,
// as freeing one ends, with the idle memory given back each time, so that
// the next burst takes slabs whose pages went back).
#include <benchmark/benchmark.h>

#include <vector>

#include "vyl/vyl.h"
#include "vyl/internal/memory.h"

namespace {

void BM_newptr_free_small(benchmark::State &state)
{
    const auto size = static_cast<t_ptr_size>(state.range(0));
    for (auto _ : state) {
        char *p = sysmem_newptr(size);
        benchmark::DoNotOptimize(p);
        sysmem_freeptr(p);
    }
}
BENCHMARK(BM_newptr_free_small)->Arg(24)->Arg(200)->ThreadRange(1, 8)->UseRealTime();

// Makes a block of each size in turn, then frees them all.
void take_and_free(std::vector<char *> &blocks)
{
    for (size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = sysmem_newptr(16 + i % 200);
    for (char *p : blocks)
        sysmem_freeptr(p);
}

void BM_newptr_burst(benchmark::State &state)
{
    std::vector<char *> blocks(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        take_and_free(blocks);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * blocks.size()));
}
BENCHMARK(BM_newptr_burst)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_newptr_burst_given_back(benchmark::State &state)
{
    std::vector<char *> blocks(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        take_and_free(blocks);
        sysmem_returnfree();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * blocks.size()));
}
BENCHMARK(BM_newptr_burst_given_back)->Arg(1000000)->Unit(benchmark::kMicrosecond);

} // namespace
