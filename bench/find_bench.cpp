// Searching a patcher's boxes for "print", as a patcher view does for its
// find bar, over 10,000 and 20,000 boxes, every tenth a match: the cost
// must grow no faster than the boxes, at most 2.2 times from 10,000 to
// 20,000 in one run.
#include <benchmark/benchmark.h>

#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

namespace {

struct FindBenchBox {
    t_jbox box;
};

// Serves both classes registered in setup(): s is the name the box was created under, and the
// class is looked up by it. jbox_new must fill the box before jbox_ready is called on it.
void *findbenchbox_new(t_symbol *s, long argc, t_atom *argv)
{
    auto *x = static_cast<FindBenchBox *>(object_alloc(class_findbyname(gensym("box"), s)));
    jbox_new(&x->box, 0, argc, argv);
    jbox_ready(&x->box);
    return x;
}

void findbenchbox_free(FindBenchBox *x)
{
    jbox_free(&x->box);
}

// The static's initialiser runs once per process. That matters because the benchmark function is
// entered for each size, and again while the library settles on an iteration count, and the
// classes are to be registered only once.
void setup()
{
    static bool done = [] {
        scheduler_init();
        jpatcher_api_init();
        for (const char *name : {"fbprint", "fbother"}) {
            t_class *c = class_new(name, as_method(findbenchbox_new), as_method(findbenchbox_free),
                                   sizeof(FindBenchBox), nullptr, ATOMTYPE_GIMME, 0);
            jbox_initclass(c, 0);
            class_register(gensym("box"), c);
        }
        return true;
    }();
    (void)done;
}

// Box k goes on a grid of 100 columns, 50 apart across and 30 apart down. Box 250 is in column 50
// of row 2, at (2500, 60); at 40 x 20 no two boxes overlap. Every tenth box is an "fbprint", which
// makes 1,000 of 10,000. The caller frees the patcher.
t_object *patcher_of(long n)
{
    auto *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    for (long k = 0; k < n; ++k) {
        t_dictionary *d = dictionary_new();
        dictionary_appendsym(d, gensym("vylclass"), gensym(k % 10 == 0 ? "fbprint" : "fbother"));
        t_atom rect[4];
        atom_setfloat(rect, static_cast<double>(k % 100) * 50);
        // The integer division comes before the cast, so all 100 boxes of a row share one y.
        atom_setfloat(rect + 1, static_cast<double>(k / 100) * 30);
        atom_setfloat(rect + 2, 40);
        atom_setfloat(rect + 3, 20);
        dictionary_appendatoms(d, _sym_(patching_rect), 4, rect);
        newobject_fromdictionary(patcher, d);
        // The dictionary is released here once the box has been made from it, so each round builds
        // a fresh one.
        object_free(d);
    }
    return patcher;
}

void BM_find_print(benchmark::State &state)
{
    setup();
    const long n = static_cast<long>(state.range(0));
    t_object *patcher = patcher_of(n);
    long found = 0;
    for (auto _ : state) {
        long count = 0, pcount = 0;
        t_atom *results = nullptr, *patchers = nullptr;
        // Each search hands back two arrays that the caller must free. Freeing them inside the
        // loop keeps memory from piling up over the iterations, and its cost counts in the time.
        jpatcher_find(patcher, "print", 0xFFFF, &count, &results, &pcount, &patchers);
        found = count;
        sysmem_freeptr(results);
        sysmem_freeptr(patchers);
    }
    // A check on the search itself: 1,000 matches are expected for 10,000 boxes and 2,000 for
    // 20,000.
    state.counters["matches"] = static_cast<double>(found);
    // Items are boxes searched, not matches, so a cost that grows in step with the boxes shows as
    // the same rate at both sizes.
    state.SetItemsProcessed(state.iterations() * n);
    object_free(patcher);
}
BENCHMARK(BM_find_print)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
