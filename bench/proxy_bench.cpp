// Delivery through a proxy: an int sent from an outlet into the owner's
// extra inlet (outlet, inlet, proxy, owner's method, which asks
// proxy_getinlet as owners do), beside the same send into the owner's
// leftmost inlet; and the proxy's own step, called directly, beside a
// direct call of the owner's method.
#include <benchmark/benchmark.h>

#include "vyl/vyl.h"
#include "vyl/internal/types.h"

namespace {

struct owner {
    t_object ob;
    t_atom_long total;
    t_atom_long inlet;
};

struct source {
    t_object ob;
    t_outlet *out;
};

template <typename F>
method as_method(F *fn)
{
    return reinterpret_cast<method>(reinterpret_cast<void (*)()>(fn));
}

void *owner_int(owner *x, t_atom_long n)
{
    x->total += n + proxy_getinlet(&x->ob);
    return x;
}

t_class *make_class(const char *name, long size, bool with_int)
{
    t_class *c = class_new(name, nullptr, nullptr, size, nullptr, 0);
    if (with_int)
        class_addmethod(c, as_method(&owner_int), "int", ATOMTYPE_LONG, 0);
    class_register(gensym("nobox"), c);
    return c;
}

// An owner with one proxy, and a source whose outlet leads into inlet n
// of the owner (0: the owner itself, 1: the proxy's inlet).
struct Setup {
    owner *x;
    source *src;
    void *proxy;

    explicit Setup(long inlet)
    {
        static t_class *owners = make_class("proxy_bench_owner", sizeof(owner), true);
        static t_class *sources = make_class("proxy_bench_source", sizeof(source), false);
        x = static_cast<owner *>(object_alloc(owners));
        proxy = proxy_new(x, 1, &x->inlet);
        src = static_cast<source *>(object_alloc(sources));
        src->out = intout(src);
        outlet_add(src->out, inlet_nth(&x->ob, inlet));
    }
    ~Setup()
    {
        object_free(src);
        proxy_delete(proxy);
        object_free(x);
    }
};

void BM_outlet_int_into_proxy(benchmark::State &state)
{
    Setup s(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(outlet_int(s.src->out, 1));
    benchmark::DoNotOptimize(s.x->total);
}
BENCHMARK(BM_outlet_int_into_proxy)->Arg(0)->Arg(1)->ArgName("inlet");

void BM_proxy_step_direct(benchmark::State &state)
{
    Setup s(1);
    t_symbol *sel = gensym("int");
    void *target = state.range(0) ? s.proxy : static_cast<void *>(s.x);
    for (auto _ : state)
        benchmark::DoNotOptimize(object_method(target, sel, reinterpret_cast<void *>(1)));
    benchmark::DoNotOptimize(s.x->total);
}
BENCHMARK(BM_proxy_step_direct)->Arg(0)->Arg(1)->ArgName("through_proxy");

} // namespace
