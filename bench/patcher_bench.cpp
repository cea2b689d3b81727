// Building and freeing a patcher of N boxes and N lines through the roads
// a document takes: "newobject" with a box dictionary per box, "connect"
// per line, then freeing the patcher.  The cost per box and line must stay
// flat as N grows (compare N = 1,000 and N = 10,000).
#include <benchmark/benchmark.h>

#include <vector>

#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/vyl.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

namespace {

// Times the whole life of a patcher whose boxes form a closed ring, each box's outlet 0 joined to
// inlet 0 of the next. The setup step registers a minimal box class once, and its constructor and
// destructor then run inside the timed loop for each box. Every iteration builds its own patcher,
// boxes and lines and releases them before the next begins.
struct BenchBox {
    t_jbox box;
};

void *benchbox_new(t_symbol *s, long argc, t_atom *argv)
{
    // The class is looked up by the name passed in on each creation, so the timing includes that
    // lookup.
    auto *x = static_cast<BenchBox *>(object_alloc(class_findbyname(gensym("box"), s)));
    outlet_append(&x->box.b_ob, nullptr, nullptr);
    jbox_new(&x->box, BOXFLAG_DRAWFIRSTIN, argc, argv);
    jbox_ready(&x->box);
    return x;
}

void benchbox_free(BenchBox *x)
{
    jbox_free(&x->box);
}

void setup()
{
    // A static initialiser runs once per process, so the runs for both sizes share one class
    // registration.
    static bool done = [] {
        scheduler_init();
        jpatcher_api_init();
        t_class *c = class_new("benchbox", as_method(benchbox_new), as_method(benchbox_free), sizeof(BenchBox),
                               nullptr, ATOMTYPE_GIMME, 0);
        jbox_initclass(c, BOXFLAG_DRAWFIRSTIN);
        class_register(gensym("box"), c);
        return true;
    }();
    (void)done;
}

void BM_patcher_build_and_free(benchmark::State &state)
{
    setup();
    const long n = static_cast<long>(state.range(0));
    t_symbol *connect = gensym("connect");
    for (auto _ : state) {
        auto *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        std::vector<t_object *> boxes(static_cast<size_t>(n));
        t_dictionary *d = dictionary_new();
        dictionary_appendsym(d, gensym("vylclass"), gensym("benchbox"));
        // Only the rectangle differs between boxes, so one dictionary serves them all. Box 250
        // lands at x = 50 * 50 = 2500, y = 2 * 30 = 60.
        for (long k = 0; k < n; ++k) {
            t_atom rect[4];
            atom_setfloat(rect, static_cast<double>(k % 100) * 50);
            atom_setfloat(rect + 1, static_cast<double>(k / 100) * 30);
            atom_setfloat(rect + 2, 40);
            atom_setfloat(rect + 3, 20);
            dictionary_appendatoms(d, _sym_(patching_rect), 4, rect);
            boxes[static_cast<size_t>(k)] = newobject_fromdictionary(patcher, d);
        }
        object_free(d);
        using Connect = t_atom_long (*)(t_object *, t_symbol *, long, t_atom *);
        // Looked up once per patcher, outside the line loop; the pointer type must match the
        // method's real signature.
        auto fn = reinterpret_cast<Connect>(reinterpret_cast<void (*)()>(zgetfn(patcher, connect)));
        for (long k = 0; k < n; ++k) {
            t_atom args[4];
            atom_setobj(args, boxes[static_cast<size_t>(k)]);
            atom_setlong(args + 1, 0);
            // The modulo closes the ring: with n = 1000, box 999 connects to box 0, giving exactly
            // n lines.
            atom_setobj(args + 2, boxes[static_cast<size_t>((k + 1) % n)]);
            atom_setlong(args + 3, 0);
            fn(patcher, connect, 4, args);
        }
        object_free(patcher);
    }
    // One item is a box together with its line.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_patcher_build_and_free)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
