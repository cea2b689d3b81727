// Pushing and popping event contexts: one pair on one thread, a pair with
// the pool shared by several threads, and a pair beyond the pool, where
// records come from the heap.
#include <benchmark/benchmark.h>

#include "vyl/eventcontext.h"
#include "vyl/vyl.h"

namespace {

void BM_BeginEnd(benchmark::State &state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(eventcontext_begin(EVENTCONTEXT_CLASS_QUEUE, 0, 0, nullptr));
        eventcontext_end();
    }
}
BENCHMARK(BM_BeginEnd)->Threads(1)->Threads(4);

void BM_BeginEndBeyondThePool(benchmark::State &state)
{
    for (int i = 0; i < EVENTCONTEXT_POOL_SIZE; ++i)
        eventcontext_begin(EVENTCONTEXT_CLASS_UNKNOWN, 0, 0, nullptr);
    for (auto _ : state) {
        benchmark::DoNotOptimize(eventcontext_begin(EVENTCONTEXT_CLASS_QUEUE, 0, 0, nullptr));
        eventcontext_end();
    }
    for (int i = 0; i < EVENTCONTEXT_POOL_SIZE; ++i)
        eventcontext_end();
}
BENCHMARK(BM_BeginEndBeyondThePool);

} // namespace
