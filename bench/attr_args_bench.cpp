// Attribute access by name from outside the attribute objects: typed
// one-value reads and writes, array reads, and the scan and processing of
// "@" creation arguments.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "vyl/vyl.h"
#include "vyl/attribute.h"

namespace {

// Measures attribute calls on a small class made for the purpose, whose attributes are tied to
// fields of this struct by their offsets. The class is built on first use and shared by the
// benchmarks that need an object; each of those holds its own object for as long as it runs.
// Symbols are looked up and argument lists built before the loops, so the loops time the attribute
// calls themselves. The object header must stay the first field, as the object is handled through
// a pointer to it.
struct Thing {
    t_object ob;
    t_atom_long gain;
    t_atom_long size[4];
    t_atom_long sizecount;
};

t_class *thing_class()
{
    static t_class *c = [] {
        t_class *made = class_new("bench_attr_thing", nullptr, nullptr, sizeof(Thing), nullptr, 0);
        class_addattr(made, attr_offset_new("gain", gensym("long"), 0, nullptr, nullptr, offsetof(Thing, gain)));
        // Up to 4 values go in size, and sizecount holds how many are in use, so the 4 here must
        // match the field's array length.
        class_addattr(made, attr_offset_array_new("size", gensym("long"), 4, 0, nullptr, nullptr,
                                                  offsetof(Thing, sizecount), offsetof(Thing, size)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

t_atom atom_of(const char *text)
{
    t_atom a;
    atom_setsym(&a, gensym(text));
    return a;
}

// A literal 0 would also fit the text overload as a null pointer, so pass a typed variable for
// zero.
t_atom atom_of(t_atom_long v)
{
    t_atom a;
    atom_setlong(&a, v);
    return a;
}

// Frees its object at the end of the scope; a copy would free the same object twice.
struct ThingScope {
    t_object *x = static_cast<t_object *>(object_alloc(thing_class()));
    ~ThingScope() { object_free(x); }
};

void BM_AttrGetLong(benchmark::State &state)
{
    ThingScope thing;
    t_symbol *gain = gensym("gain");
    object_attr_setlong(thing.x, gain, 3);
    for (auto _ : state)
        benchmark::DoNotOptimize(object_attr_getlong(thing.x, gain));
}
BENCHMARK(BM_AttrGetLong);

void BM_AttrSetLong(benchmark::State &state)
{
    ThingScope thing;
    t_symbol *gain = gensym("gain");
    t_atom_long v = 0;
    // The value rises with each pass, so no write repeats the one before.
    for (auto _ : state)
        benchmark::DoNotOptimize(object_attr_setlong(thing.x, gain, ++v));
}
BENCHMARK(BM_AttrSetLong);

void BM_AttrGetLongArray(benchmark::State &state)
{
    ThingScope thing;
    t_symbol *size = gensym("size");
    t_atom_long values[4] = {1, 2, 3, 4};
    // All four values are stored first, so that the reads have a full array to fetch; they land
    // back in the same local array.
    object_attr_setlong_array(thing.x, size, 4, values);
    for (auto _ : state)
        benchmark::DoNotOptimize(object_attr_getlong_array(thing.x, size, 4, values));
}
BENCHMARK(BM_AttrGetLongArray);

void BM_AttrArgsOffset(benchmark::State &state)
{
    std::vector<t_atom> atoms;
    // Plain numbers come before the first "@" word, so an argument of 32 makes a list of 34 atoms
    // with "@gain" at index 32. The count is passed as a short, which limits how long the list may
    // grow.
    for (long i = 0; i < state.range(0); ++i)
        atoms.push_back(atom_of(i));
    atoms.push_back(atom_of("@gain"));
    atoms.push_back(atom_of(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(attr_args_offset(static_cast<short>(atoms.size()), atoms.data()));
}
BENCHMARK(BM_AttrArgsOffset)->Arg(2)->Arg(32);

void BM_AttrArgsProcess(benchmark::State &state)
{
    ThingScope thing;
    // One plain argument, then one value for gain and three for size: seven atoms in all.
    std::vector<t_atom> atoms = {atom_of(100), atom_of("@gain"), atom_of(5), atom_of("@size"),
                                 atom_of(1),   atom_of(2),       atom_of(3)};
    for (auto _ : state)
        attr_args_process(thing.x, static_cast<short>(atoms.size()), atoms.data());
}
BENCHMARK(BM_AttrArgsProcess);

} // namespace
