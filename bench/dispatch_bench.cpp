// Message dispatch, the main road of the system: object_method (and the
// object_method_imp behind it) of a known selector on classes of 10 and 40
// methods (the first looked up in its method list, the second in its method
// objects), an unknown selector, and typedmess with two arguments that are
// converted on the way.
#include <benchmark/benchmark.h>

#include <string>

#include "vyl/vyl.h"
#include "vyl/internal/types.h"

namespace {

struct probe {
    t_object ob;
    t_atom_long total;
};

void *probe_new()
{
    return nullptr;
}

void *touch(probe *x)
{
    ++x->total;
    return x;
}

void *add(probe *x, t_atom_long a, double b)
{
    x->total += a + static_cast<t_atom_long>(b);
    return x;
}

template <typename F>
method as_method(F *fn)
{
    return reinterpret_cast<method>(reinterpret_cast<void (*)()>(fn));
}

// A class of `count` methods; the measured one, "target", is added last.
probe *object_of_class_with(int count)
{
    std::string name = "dispatch_bench_" + std::to_string(count);
    t_class *c = class_new(name.c_str(), as_method(&probe_new), nullptr, sizeof(probe), nullptr, 0);
    for (int i = 0; i < count - 2; ++i)
        class_addmethod(c, as_method(&touch), ("filler" + std::to_string(i)).c_str(), ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(&add), "add", ATOMTYPE_LONG, ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(&touch), "target", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), c);
    return static_cast<probe *>(object_alloc(c));
}

// Runs one call with the selector per iteration on an object of a class of
// state.range(0) methods.
template <typename Call>
void measure(benchmark::State &state, const char *selector, Call call)
{
    probe *x = object_of_class_with(static_cast<int>(state.range(0)));
    t_symbol *s = gensym(selector);
    for (auto _ : state)
        benchmark::DoNotOptimize(call(x, s));
    object_free(x);
}

void BM_object_method_known(benchmark::State &state)
{
    measure(state, "target", [](probe *x, t_symbol *s) { return object_method(x, s); });
}
BENCHMARK(BM_object_method_known)->Arg(10)->Arg(40);

void BM_object_method_imp_known(benchmark::State &state)
{
    measure(state, "target", [](probe *x, t_symbol *s) {
        return object_method_imp(x, s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    });
}
BENCHMARK(BM_object_method_imp_known)->Arg(10)->Arg(40);

void BM_object_method_unknown(benchmark::State &state)
{
    measure(state, "dispatch_bench_absent", [](probe *x, t_symbol *s) { return object_method(x, s); });
}
BENCHMARK(BM_object_method_unknown)->Arg(10)->Arg(40);

void BM_typedmess_two_converted(benchmark::State &state)
{
    t_atom atoms[2];
    atoms[0].a_type = ATOMTYPE_FLOAT; // converted to a long
    atoms[0].a_w.w_float = 2.5;
    atoms[1].a_type = ATOMTYPE_LONG; // converted to a double
    atoms[1].a_w.w_long = 3;
    measure(state, "add", [&](probe *x, t_symbol *s) { return typedmess(&x->ob, s, 2, atoms); });
}
BENCHMARK(BM_typedmess_two_converted)->Arg(10)->Arg(40);

} // namespace

