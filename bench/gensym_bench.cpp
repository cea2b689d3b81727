// Symbol lookup: hits on static and dynamic symbols, misses that make a new
// symbol, from one thread and from eight at once.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "vyl/vyl.h"

namespace {

void BM_gensym_static_hit(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(gensym("bang"));
}
BENCHMARK(BM_gensym_static_hit)->ThreadRange(1, 8)->UseRealTime();

void BM_gensym_dynamic_hit(benchmark::State &state)
{
    gensym("oscillator");
    for (auto _ : state)
        benchmark::DoNotOptimize(gensym("oscillator"));
}
BENCHMARK(BM_gensym_dynamic_hit)->ThreadRange(1, 8)->UseRealTime();

// Each iteration makes a symbol no one has asked for before.  Symbols are
// never freed, so the run is bounded to keep the table near the size of a
// large session (tens of thousands of symbols) rather than growing without
// end.
void BM_gensym_miss(benchmark::State &state)
{
    static std::atomic<long> serial{0};
    std::vector<std::string> texts(4096);
    long made = 0;
    for (auto _ : state) {
        if (made % 4096 == 0) {
            state.PauseTiming();
            for (auto &t : texts)
                t = "miss_" + std::to_string(serial.fetch_add(1));
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(gensym(texts[made++ % 4096].c_str()));
    }
}
BENCHMARK(BM_gensym_miss)->ThreadRange(1, 8)->Iterations(8192)->UseRealTime();

} // namespace

