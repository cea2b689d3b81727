// Typed calls from plain values, arrays, message text and formats, and the
// display text of atom lists.  Lists up to the local buffer never allocate;
// the array benchmark also runs one past it to show what an allocation costs.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "vyl/vyl.h"
#include "vyl/internal/types.h"

namespace {

// The object header comes first because the framework handles a Sink through a plain t_object
// pointer.
struct Sink {
    t_object ob;
    t_atom_long total;
};

// Reads only the first atom, so the receiver costs the same for 1 atom as for 2049 and the timings
// show the building of the list. An empty list adds 0 and leaves av unread.
void sink_take(Sink *x, t_symbol *, long ac, t_atom *av)
{
    x->total += ac ? atom_getlong(av) : 0;
}

// Registers the class and makes one object at the first call. The benchmarks share that object, so
// neither step recurs in a timed loop.
t_object *sink()
{
    static t_object *x = [] {
        t_class *c = class_new("bench_typedcall_sink", nullptr, nullptr, sizeof(Sink), nullptr, 0);
        class_addmethod(c, as_method(sink_take), "take", ATOMTYPE_GIMME, 0);
        class_register(gensym("nobox"), c);
        return static_cast<t_object *>(object_alloc(c));
    }();
    return x;
}

void BM_MethodLong(benchmark::State &state)
{
    t_object *x = sink();
    t_symbol *take = gensym("take");
    for (auto _ : state)
        benchmark::DoNotOptimize(object_method_long(x, take, 3, nullptr));
}
BENCHMARK(BM_MethodLong);

void BM_MethodLongArray(benchmark::State &state)
{
    t_object *x = sink();
    t_symbol *take = gensym("take");
    // The array is filled before the loop, so only the conversion to atoms and the call are timed.
    std::vector<t_atom_long> values(state.range(0), 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(object_method_long_array(x, take, state.range(0), values.data(), nullptr));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MethodLongArray)->Arg(8)->Arg(2048)->Arg(2049);

void BM_MethodParse(benchmark::State &state)
{
    t_object *x = sink();
    t_symbol *take = gensym("take");
    std::string text;
    // Each round adds an integer, a word and a float, so Arg(100) parses 300 atoms per call. That
    // is why the item count below is multiplied by 3.
    for (long i = 0; i < state.range(0); ++i)
        text += "12 word 3.5 ";
    for (auto _ : state)
        benchmark::DoNotOptimize(object_method_parse(x, take, text.c_str(), nullptr));
    state.SetItemsProcessed(state.iterations() * state.range(0) * 3);
}
BENCHMARK(BM_MethodParse)->Arg(1)->Arg(100);

void BM_MethodFormat(benchmark::State &state)
{
    t_object *x = sink();
    t_symbol *take = gensym("take");
    t_symbol *word = gensym("word");
    for (auto _ : state)
        benchmark::DoNotOptimize(object_method_format(x, take, nullptr, "lsf", 1, word, 2.5));
}
BENCHMARK(BM_MethodFormat);

void BM_SetFormatAllocated(benchmark::State &state)
{
    t_symbol *word = gensym("word");
    for (auto _ : state) {
        // A zero count and a null pointer ask for a new array. Both are reset in each round
        // because the previous array has been freed, and the time therefore includes the
        // allocation and the free.
        long count = 0;
        t_atom *atoms = nullptr;
        atom_setformat(&count, &atoms, "lsf", 1, word, 2.5);
        sysmem_freeptr(atoms);
    }
}
BENCHMARK(BM_SetFormatAllocated);

void BM_GetText(benchmark::State &state)
{
    std::vector<t_atom> atoms(state.range(0));
    // Cycles through the three atom types: indexes 0, 1 and 2 give the long 0, the float 0.25 and
    // a symbol with a space in it.
    for (size_t i = 0; i < atoms.size(); ++i) {
        if (i % 3 == 0)
            atom_setlong(&atoms[i], static_cast<t_atom_long>(i));
        else if (i % 3 == 1)
            atom_setfloat(&atoms[i], i * 0.25);
        else
            atom_setsym(&atoms[i], gensym("some word"));
    }
    for (auto _ : state) {
        // As with the atoms above, a null buffer of size 0 is filled by allocation and freed in
        // every round.
        long size = 0;
        char *text = nullptr;
        atom_gettext(static_cast<long>(atoms.size()), atoms.data(), &size, &text, 0);
        sysmem_freeptr(text);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GetText)->Arg(3)->Arg(300);

} // namespace
