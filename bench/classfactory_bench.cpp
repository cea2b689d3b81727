// Making objects of a loaded class through the class factory from text:
// each object's text is read into atoms and sent to the creator "#N",
// whose "anything" finds the class ignoring case; 10,000 objects a round,
// freed after the round.
#include <benchmark/benchmark.h>

#include <vector>

#include "vyl/internal/classfactory.h"
#include "vyl/vyl.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/types.h"

namespace {

struct Made {
    t_object ob;
    t_atom_long first;
};

void *made_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<Made *>(object_alloc(class_findbyname(gensym("box"), gensym("benchmade"))));
    if (x)
        x->first = argc ? atom_getlong(argv) : 0;
    return x;
}

void setup()
{
    static bool done = [] {
        classfactory_init();
        t_class *c = class_new("benchmade", as_method(made_new), nullptr, sizeof(Made), nullptr, ATOMTYPE_GIMME, 0);
        class_register(gensym("box"), c);
        return true;
    }();
    (void)done;
}

void BM_factory_from_text(benchmark::State &state)
{
    setup();
    constexpr long n = 10000;
    std::vector<t_object *> made(n);
    t_object *creator = _sym_(pound_N)->s_thing;
    for (auto _ : state) {
        for (long k = 0; k < n; ++k) {
            long count = 0;
            t_atom *atoms = nullptr;
            atom_setparse(&count, &atoms, "BenchMade 1 2 3");
            g_vyl_newest = nullptr;
            typedmess(creator, atom_getsym(atoms), short(count - 1), atoms + 1);
            made[k] = static_cast<t_object *>(g_vyl_newest);
            sysmem_freeptr(atoms);
        }
        state.PauseTiming();
        for (t_object *x : made)
            object_free(x);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_factory_from_text)->Unit(benchmark::kMillisecond);

} // namespace
