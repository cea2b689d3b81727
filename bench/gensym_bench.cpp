// Symbol lookup: hits on static and dynamic symbols, hits on names drawn
// from a thousand (as a patch's selectors and keys are), misses that make a
// new symbol, from one thread and from eight at once.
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

// Hits on texts drawn in turn from 1,000 existing names, so that the lookup
// does not find the same slot warm every time.
void BM_gensym_hit_of_1000(benchmark::State &state)
{
    std::vector<std::string> texts;
    for (int i = 0; i < 1000; i++)
        texts.push_back("patch_name_" + std::to_string(i * 7919 % 1000));
    for (auto &t : texts)
        gensym(t.c_str());
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gensym(texts[i].c_str()));
        i = i == 999 ? 0 : i + 1;
    }
}
BENCHMARK(BM_gensym_hit_of_1000);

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

