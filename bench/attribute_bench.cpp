// Reading and writing offset attributes (a long and a float) through the
// attribute objects: by name with object_attr_setvalueof/getvalueof, into a
// caller's array, and as attribute messages through the typed calls.
#include <benchmark/benchmark.h>

#include <cstddef>

#include "vyl/attribute.h"
#include "vyl/typedcall.h"
#include "vyl/vyl.h"

namespace {

// Compares the ways to reach one long and one double attribute of a small test object. The
// benchmark argument picks the attribute, 0 for the long and 1 for the double, and the name symbol
// is made before the loop. Each benchmark owns one object through the fixture, while the class
// behind it is built once and shared. The setters write a new value in each pass; the getters
// differ in who provides the room for the result.
struct Thing {
    t_object ob;
    t_atom_long gain;
    double level;
};

t_class *thing_class()
{
    static t_class *c = [] {
        t_class *made = class_new("bench_attribute_thing", nullptr, nullptr, sizeof(Thing), nullptr, 0);
        class_addattr(made, attr_offset_new("gain", gensym("long"), 0, nullptr, nullptr, offsetof(Thing, gain)));
        // The type symbol has to agree with the field at the offset: float64 goes with a double,
        // and a float field here would be overrun.
        class_addattr(made,
                      attr_offset_new("level", gensym("float64"), 0, nullptr, nullptr, offsetof(Thing, level)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// Ties the object's life to the benchmark's scope. It must not be copied, since both copies would
// free the object.
struct Fixture {
    t_object *thing = static_cast<t_object *>(object_alloc(thing_class()));
    ~Fixture() { object_free(thing); }
};

t_atom value_atom(bool real, long i)
{
    t_atom a;
    // Half steps are exact in binary, so 3 gives 1.5 with no rounding.
    if (real)
        atom_setfloat(&a, i * 0.5);
    else
        atom_setlong(&a, i);
    return a;
}

void BM_SetValueOf(benchmark::State &state)
{
    Fixture f;
    bool real = state.range(0);
    t_symbol *name = gensym(real ? "level" : "gain");
    long i = 0;
    for (auto _ : state) {
        // The atom is built inside the loop, so that small cost is part of the measured time.
        t_atom a = value_atom(real, ++i);
        benchmark::DoNotOptimize(object_attr_setvalueof(f.thing, name, 1, &a));
    }
}
BENCHMARK(BM_SetValueOf)->ArgName("float")->Arg(0)->Arg(1);

void BM_GetValueOfAllocating(benchmark::State &state)
{
    Fixture f;
    t_symbol *name = gensym(state.range(0) ? "level" : "gain");
    for (auto _ : state) {
        // Both are reset in each pass: a null pointer and a count of 0 ask the call to allocate.
        // The array is then the caller's to free, and freeing it is timed too.
        long count = 0;
        t_atom *atoms = nullptr;
        object_attr_getvalueof(f.thing, name, &count, &atoms);
        benchmark::DoNotOptimize(atoms);
        sysmem_freeptr(atoms);
    }
}
BENCHMARK(BM_GetValueOfAllocating)->ArgName("float")->Arg(0)->Arg(1);

void BM_GetValueOfIntoCallerArray(benchmark::State &state)
{
    Fixture f;
    t_symbol *name = gensym(state.range(0) ? "level" : "gain");
    t_atom room;
    for (auto _ : state) {
        // The count and the pointer are passed by address, so they are set again in each pass to
        // offer the one local atom as room.
        long count = 1;
        t_atom *atoms = &room;
        benchmark::DoNotOptimize(object_attr_getvalueof(f.thing, name, &count, &atoms));
    }
}
BENCHMARK(BM_GetValueOfIntoCallerArray)->ArgName("float")->Arg(0)->Arg(1);

void BM_TypedCallSet(benchmark::State &state)
{
    Fixture f;
    bool real = state.range(0);
    t_symbol *name = gensym(real ? "level" : "gain");
    long i = 0;
    t_atom rv;
    for (auto _ : state) {
        ++i;
        // The test stays in the loop for both types, so its cost falls on them alike.
        if (real)
            benchmark::DoNotOptimize(object_method_double(f.thing, name, i * 0.5, &rv));
        else
            benchmark::DoNotOptimize(object_method_long(f.thing, name, i, &rv));
    }
}
BENCHMARK(BM_TypedCallSet)->ArgName("float")->Arg(0)->Arg(1);

void BM_TypedCallGet(benchmark::State &state)
{
    Fixture f;
    // Reading goes by a message named "get" and the attribute's name, with the answer placed in
    // rv.
    t_symbol *getter = gensym(state.range(0) ? "getlevel" : "getgain");
    t_atom rv;
    for (auto _ : state)
        benchmark::DoNotOptimize(object_method_typed(f.thing, getter, 0, nullptr, &rv));
}
BENCHMARK(BM_TypedCallGet)->ArgName("float")->Arg(0)->Arg(1);

} // namespace
