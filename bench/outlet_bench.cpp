// Sends: an int through a typed outlet to one and to eight receivers, an
// arbitrary message through an untyped outlet, and a chain of 1,000 objects
// each sending on what it receives.  Items are deliveries, so the rate is
// deliveries per second and the time per item the cost of one delivery,
// stack guard included.
#include <benchmark/benchmark.h>

#include <vector>

#include "vyl/vyl.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/outlet.h"

namespace {

struct Receiver {
    t_object ob;
    t_outlet *next;
    t_atom_long sum;
};

void receiver_int(Receiver *x, t_atom_long n)
{
    x->sum += n;
    if (x->next)
        outlet_int(x->next, n);
}

void receiver_anything(Receiver *x, t_symbol *, long ac, t_atom *)
{
    x->sum += ac;
}

t_class *receiver_class()
{
    static t_class *c = [] {
        t_class *made = class_new("outlet_bench_receiver", nullptr, nullptr, sizeof(Receiver), nullptr, 0);
        class_addmethod(made, reinterpret_cast<method>(reinterpret_cast<void (*)()>(&receiver_int)), "int",
                        ATOMTYPE_LONG, 0);
        class_addmethod(made, reinterpret_cast<method>(reinterpret_cast<void (*)()>(&receiver_anything)),
                        "anything", ATOMTYPE_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

Receiver *make_receiver()
{
    return static_cast<Receiver *>(object_alloc(receiver_class()));
}

// A sender whose one outlet of the given type leads to `fanout` receivers.
t_outlet *fanned_outlet(t_symbol *type, int fanout)
{
    Receiver *sender = make_receiver();
    t_outlet *out = c_outlet_new(&sender->ob, type);
    for (int k = 0; k < fanout; ++k)
        outlet_add(out, &make_receiver()->ob);
    return out;
}

// The bare call a typed delivery makes, for comparison.
void BM_DirectMethodCall(benchmark::State &state)
{
    Receiver *r = make_receiver();
    auto fn = reinterpret_cast<void (*)(void *, t_atom_long)>(egetfn(&r->ob, ps_int));
    benchmark::DoNotOptimize(fn);
    t_atom_long n = 0;
    for (auto _ : state) {
        fn(r, ++n);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DirectMethodCall);

void BM_OutletIntTyped(benchmark::State &state)
{
    const int fanout = static_cast<int>(state.range(0));
    t_outlet *out = fanned_outlet(ps_int, fanout);
    t_atom_long n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(outlet_int(out, ++n));
    state.SetItemsProcessed(state.iterations() * fanout);
}
BENCHMARK(BM_OutletIntTyped)->Arg(1)->Arg(8);

void BM_OutletAnythingUntyped(benchmark::State &state)
{
    t_outlet *out = fanned_outlet(nullptr, 1);
    t_symbol *selector = gensym("something");
    t_atom args[2];
    atom_setlong(&args[0], 1);
    atom_setfloat(&args[1], 2.5);
    for (auto _ : state)
        benchmark::DoNotOptimize(outlet_anything(out, selector, 2, args));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OutletAnythingUntyped);

void BM_OutletChain1000(benchmark::State &state)
{
    constexpr int kLength = 1000;
    Receiver *sender = make_receiver();
    t_outlet *out = c_outlet_new(&sender->ob, ps_int);
    t_outlet *tail = out;
    for (int k = 0; k < kLength; ++k) {
        Receiver *r = make_receiver();
        outlet_add(tail, &r->ob);
        r->next = c_outlet_new(&r->ob, ps_int);
        tail = r->next;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(outlet_int(out, 1));
    state.SetItemsProcessed(state.iterations() * kLength);
}
BENCHMARK(BM_OutletChain1000);

} // namespace
