// Memory blocks: one small block made and freed at a time (the pool's fast
// path), from one thread and from several, and a burst of many blocks made
// and then all freed, as reading and freeing a large document does.
#include <benchmark/benchmark.h>

#include <vector>

#include "vyl/vyl.h"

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

void BM_newptr_burst(benchmark::State &state)
{
    const auto count = static_cast<size_t>(state.range(0));
    std::vector<char *> blocks(count);
    for (auto _ : state) {
        for (size_t i = 0; i < count; ++i)
            blocks[i] = sysmem_newptr(16 + i % 200);
        for (char *p : blocks)
            sysmem_freeptr(p);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}
BENCHMARK(BM_newptr_burst)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

} // namespace
