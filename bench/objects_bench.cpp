// Built-in objects: a bang through "loadbang" into "print" and on into the
// console store, and "print" of a ten-atom list (mostly the formatting).
// The store is drained and cleared now and then, as the main thread does.
#include <benchmark/benchmark.h>

#include "builtin_start.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/console.h"

namespace {

constexpr int kDrainEvery = 64;
constexpr long kClearAbove = 100000;

void keep_up(long n)
{
    if (n % kDrainEvery)
        return;
    t_vylwindow *store = vylwindow_global();
    vylwindow_qfn(store);
    if (vylwindow_getsize(store) > kClearAbove)
        vylwindow_clear(store);
}

t_object *make(const char *name)
{
    return static_cast<t_object *>(object_new_typed(_sym_(box), gensym(name), 0, nullptr));
}

void BM_LoadbangThroughPrint(benchmark::State &state)
{
    start_builtins_once();
    t_object *lb = make("loadbang");
    t_object *pr = make("print");
    outlet_add(static_cast<t_outlet *>(outlet_nth(lb, 0)), pr);
    long n = 0;
    for (auto _ : state) {
        object_method(lb, _sym_(loadbang));
        keep_up(++n);
    }
    vyl::console::clear();
    object_free(lb);
    object_free(pr);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoadbangThroughPrint);

void BM_PrintTenAtomList(benchmark::State &state)
{
    start_builtins_once();
    t_object *pr = make("print");
    t_atom list[10];
    for (int i = 0; i < 10; i++) {
        if (i % 3 == 0)
            atom_setlong(list + i, i * 1000);
        else if (i % 3 == 1)
            atom_setfloat(list + i, i * 0.125);
        else
            atom_setsym(list + i, gensym("word"));
    }
    long n = 0;
    for (auto _ : state) {
        typedmess(pr, _sym_(list), 10, list);
        keep_up(++n);
    }
    vyl::console::clear();
    object_free(pr);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrintTenAtomList);

} // namespace
