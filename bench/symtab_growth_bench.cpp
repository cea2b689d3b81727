// The symbol table at scale: making a million distinct symbols (plain
// serial names, and names sharing a 20-character prefix), and a hit lookup
// with a thousand symbols against the same lookup with a million.  The
// table only grows, so the benchmarks run in the order written: the small
// table first, then a million symbols, then the lookup again.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "vyl/vyl.h"

namespace {

std::vector<std::string> numbered(const std::string &prefix, int count)
{
    std::vector<std::string> texts(count);
    for (int i = 0; i < count; i++)
        texts[i] = prefix + std::to_string(i);
    return texts;
}

// Looks up a thousand existing texts in turn, spread evenly over the first
// `made` texts of the family, so that among a million they also pay the
// processor's cache and address-translation misses.  (The cost of one text
// looked up again and again depends more on the text than on the table.)
void hit_lookups(benchmark::State &state, const std::string &prefix, int made)
{
    constexpr long long kProbes = 1000;
    std::vector<std::string> probes;
    for (long long i = 0; i < kProbes; i++)
        probes.push_back(prefix + std::to_string(i * made / kProbes));
    for (const auto &p : probes)
        gensym(p.c_str());
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gensym(probes[i].c_str()));
        i = i + 1 == probes.size() ? 0 : i + 1;
    }
}

void BM_symtab_hit_thousand(benchmark::State &state)
{
    hit_lookups(state, "thousand_", 1000);
}
BENCHMARK(BM_symtab_hit_thousand)->Repetitions(5)->ReportAggregatesOnly(true);

// One iteration makes `range(0)` new symbols; the texts are made beforehand.
void make_symbols(benchmark::State &state, const std::string &prefix)
{
    std::vector<std::string> texts = numbered(prefix, static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (const auto &t : texts)
            benchmark::DoNotOptimize(gensym(t.c_str()));
    state.SetItemsProcessed(state.range(0));
}

void BM_symtab_make_distinct(benchmark::State &state)
{
    make_symbols(state, "m");
}
BENCHMARK(BM_symtab_make_distinct)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_symtab_hit_million(benchmark::State &state)
{
    hit_lookups(state, "m", 1000000);
}
BENCHMARK(BM_symtab_hit_million)->Repetitions(5)->ReportAggregatesOnly(true);

// Every name shares its first 20 characters, as generated keys often do.
void BM_symtab_make_shared_prefix(benchmark::State &state)
{
    make_symbols(state, "dictionary_bench_key");
}
BENCHMARK(BM_symtab_make_shared_prefix)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
