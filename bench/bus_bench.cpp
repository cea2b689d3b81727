// Receptions per second: a float through one "send" to ten "receive"
// objects (sent from the main thread, and from a scheduler thread), beside
// one outlet wired to ten inlets and single deliveries from a typed and an
// untyped outlet; and through a chain of 1,000 "t f" beside a chain of
// 1,000 bare forwarding hops.  Items are receptions (deliveries to a
// receiver).
#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

#include "builtin_start.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

namespace {

struct Sink {
    t_object ob;
    double last;
};

void sink_float(Sink *x, double f)
{
    x->last = f;
}

t_object *new_sink()
{
    static t_class *c = [] {
        t_class *made = class_new("bench_sink", nullptr, nullptr, sizeof(Sink), nullptr, 0);
        class_addmethod(made, as_method(sink_float), "float", ATOMTYPE_FLOAT, 0);
        class_register(_sym_(nobox), made);
        return made;
    }();
    return static_cast<t_object *>(object_alloc(c));
}

t_object *make(const char *name, const char *arg)
{
    t_atom a;
    atom_setsym(&a, gensym(arg));
    return static_cast<t_object *>(object_new_typed(_sym_(box), gensym(name), 1, &a));
}

constexpr int kReceivers = 10;

/* Runs the benchmark loop on the main thread, or on a thread of its own
   as the global scheduler's timer thread runs clocks (inside its timer
   region). */
template <typename Body>
void run_loop(benchmark::State &state, bool scheduler_thread, Body body)
{
    if (!scheduler_thread) {
        for (auto _ : state)
            body();
        return;
    }
    std::thread runner([&] {
        t_critical region = scheduler_get_timer_critical(scheduler_getglobal());
        critical_enter(region);
        for (auto _ : state)
            body();
        critical_exit(region);
    });
    runner.join();
}

/* Argument 1: sent from a scheduler thread rather than the main one. */
void BM_SendToTenReceives(benchmark::State &state)
{
    start_builtins_once();
    t_object *send = make("send", "bench_bus");
    std::vector<t_object *> objects;
    for (int i = 0; i < kReceivers; i++) {
        t_object *r = make("receive", "bench_bus");
        t_object *sink = new_sink();
        outlet_add(outlet_nth(r, 0), sink);
        objects.push_back(r);
        objects.push_back(sink);
    }
    // Fed through a patch cord, as the direct delivery below is.
    t_object *source = new_sink();
    t_outlet *cord = outlet_new(source, "float");
    outlet_add(cord, send);
    run_loop(state, state.range(0) != 0, [cord] { outlet_float(cord, 0.5); });
    state.SetItemsProcessed(state.iterations() * kReceivers);
    object_free(source);
    for (t_object *x : objects)
        object_free(x);
    object_free(send);
}
BENCHMARK(BM_SendToTenReceives)->Arg(0)->Arg(1)->UseRealTime();

void BM_OutletToTenInlets(benchmark::State &state)
{
    start_builtins_once();
    t_object *source = new_sink();
    t_outlet *out = outlet_new(source, "float");
    std::vector<t_object *> sinks;
    for (int i = 0; i < kReceivers; i++) {
        sinks.push_back(new_sink());
        outlet_add(out, sinks.back());
    }
    for (auto _ : state)
        outlet_float(out, 0.5);
    state.SetItemsProcessed(state.iterations() * kReceivers);
    object_free(source);
    for (t_object *x : sinks)
        object_free(x);
}
BENCHMARK(BM_OutletToTenInlets);

/* One delivery per send: an outlet with one connection, typed "float"
   (argument 1) or untyped (0) as a receive's outlet is. */
void BM_OutletToOneInlet(benchmark::State &state)
{
    start_builtins_once();
    t_object *source = new_sink();
    t_object *sink = new_sink();
    t_outlet *out = outlet_new(source, state.range(0) ? "float" : nullptr);
    outlet_add(out, sink);
    for (auto _ : state)
        outlet_float(out, 0.5);
    state.SetItemsProcessed(state.iterations());
    object_free(source);
    object_free(sink);
}
BENCHMARK(BM_OutletToOneInlet)->Arg(0)->Arg(1);

constexpr int kChain = 1000;

void BM_ThousandTriggerChain(benchmark::State &state)
{
    start_builtins_once();
    std::vector<t_object *> chain;
    for (int i = 0; i < kChain; i++) {
        chain.push_back(make("trigger", "f"));
        if (i)
            outlet_add(outlet_nth(chain[size_t(i) - 1], 0), chain.back());
    }
    t_object *sink = new_sink();
    outlet_add(outlet_nth(chain.back(), 0), sink);
    t_atom f;
    atom_setfloat(&f, 0.5);
    for (auto _ : state)
        typedmess(chain.front(), _sym_(float), 1, &f);
    state.SetItemsProcessed(state.iterations() * kChain);
    for (t_object *x : chain)
        object_free(x);
    object_free(sink);
}
BENCHMARK(BM_ThousandTriggerChain);

/* A hop that forwards a float from its outlet, doing nothing else. */
struct Relay {
    t_object ob;
    t_outlet *out;
};

void relay_float(Relay *x, double f)
{
    outlet_float(x->out, f);
}

t_object *new_relay()
{
    static t_class *c = [] {
        t_class *made = class_new("bench_relay", nullptr, nullptr, sizeof(Relay), nullptr, 0);
        class_addmethod(made, as_method(relay_float), "float", ATOMTYPE_FLOAT, 0);
        class_register(_sym_(nobox), made);
        return made;
    }();
    auto *x = static_cast<Relay *>(object_alloc(c));
    x->out = outlet_new(x, "float");
    return &x->ob;
}

void BM_ThousandRelayChain(benchmark::State &state)
{
    start_builtins_once();
    std::vector<t_object *> chain;
    for (int i = 0; i < kChain; i++) {
        chain.push_back(new_relay());
        if (i)
            outlet_add(outlet_nth(chain[size_t(i) - 1], 0), chain.back());
    }
    t_object *sink = new_sink();
    outlet_add(outlet_nth(chain.back(), 0), sink);
    for (auto _ : state)
        relay_float(reinterpret_cast<Relay *>(chain.front()), 0.5);
    state.SetItemsProcessed(state.iterations() * kChain);
    for (t_object *x : chain)
        object_free(x);
    object_free(sink);
}
BENCHMARK(BM_ThousandRelayChain);

} // namespace
