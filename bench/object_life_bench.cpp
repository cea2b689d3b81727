// Making and ending objects, and finding classes by name: allocation and
// freeing with and without an extension table, from one thread and from
// several, and class lookups that hit, miss, or hit after the suffix is
// stripped.
#include <benchmark/benchmark.h>

#include <string>

#include "vyl/vyl.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

namespace {

// Times allocation paired with freeing, class lookup by name, and the adding of methods to a
// growing class. The first two take classes from make_class, held in function-local statics and
// never freed here, while the last makes and frees an unregistered class in each iteration.
struct Probe {
    t_object ob;
    t_atom_long value;
    void *table;
};

t_class *make_class(const char *name, long offset)
{
    t_class *c = class_new(name, nullptr, nullptr, sizeof(Probe), nullptr, 0);
    // Zero stands for no table, which cannot clash with a real slot because ob already occupies
    // offset 0.
    class_obexoffset_set(c, offset);
    class_register(_sym_(nobox), c);
    return c;
}

void BM_alloc_free_plain(benchmark::State &state)
{
    // C++ initialises a local static once even when eight threads arrive together, so the name is
    // registered a single time.
    static t_class *c = make_class("bench_plain", 0);
    for (auto _ : state)
        freeobject(object_alloc(c));
}
BENCHMARK(BM_alloc_free_plain)->ThreadRange(1, 8)->UseRealTime();

void BM_alloc_free_with_table(benchmark::State &state)
{
    static t_class *c = make_class("bench_table", offsetof(Probe, table));
    for (auto _ : state)
        freeobject(object_alloc(c));
}
BENCHMARK(BM_alloc_free_with_table)->ThreadRange(1, 8)->UseRealTime();

void BM_findbyname(benchmark::State &state)
{
    static t_class *c = make_class("bench_found", 0);
    const char *names[] = {"bench_found", "bench_found.vyo", "bench_not_there"};
    // The symbol is made before the loop so that only the lookup is timed.
    t_symbol *name = gensym(names[state.range(0)]);
    for (auto _ : state)
        benchmark::DoNotOptimize(class_findbyname(_sym_(nobox), name));
    (void)c;
}
BENCHMARK(BM_findbyname)->Arg(0)->Arg(1)->Arg(2);

void BM_addmethod_to_large_class(benchmark::State &state)
{
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        t_class *c = class_new(("bench_large_" + std::to_string(n++)).c_str(), nullptr, nullptr, sizeof(Probe),
                               nullptr, 0);
        // Names are built while the clock is paused, leaving just the 100 class_addmethod calls in
        // each iteration's time.
        std::string names[100];
        for (int i = 0; i < 100; ++i)
            names[i] = "m" + std::to_string(i);
        state.ResumeTiming();
        for (const std::string &name : names)
            class_addmethod(c, as_method(method_true), name.c_str(), 0);
        state.PauseTiming();
        class_free(c);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_addmethod_to_large_class);

} // namespace

