// Routing built-ins against a direct delivery, side by side: symbol
// messages through "route a b c d" and "select a b c d" (one of the four
// arguments or a miss, in turn), and floats through "+ 1.", each compared
// with the same message sent straight from an outlet to a bare receiver.
// Items are messages sent in, so the rates compare directly.
#include <benchmark/benchmark.h>

#include "builtin_start.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

namespace {

struct Sink {
    t_object ob;
    t_atom_long seen;
};

void sink_bang(Sink *x)
{
    ++x->seen;
}

void sink_float(Sink *x, double)
{
    ++x->seen;
}

void sink_anything(Sink *x, t_symbol *, long, t_atom *)
{
    ++x->seen;
}

t_class *sink_class()
{
    static t_class *c = [] {
        t_class *made = class_new("routing_bench_sink", nullptr, nullptr, sizeof(Sink), nullptr, 0);
        class_addmethod(made, as_method(sink_bang), "bang", 0);
        class_addmethod(made, as_method(sink_float), "float", ATOMTYPE_FLOAT, 0);
        class_addmethod(made, as_method(sink_anything), "anything", ATOMTYPE_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

t_object *make_sink()
{
    return static_cast<t_object *>(object_alloc(sink_class()));
}

/* A sender whose one untyped outlet leads to `to`. */
t_outlet *outlet_into(t_object *to, t_object **sender)
{
    *sender = make_sink();
    t_outlet *out = outlet_new(*sender, nullptr);
    outlet_add(out, to);
    return out;
}

/* Every outlet of `x` leads to `sink`. */
void wire_all(t_object *x, t_object *sink)
{
    for (long i = 0; i < outlet_count(x); i++)
        outlet_add(outlet_nth(x, i), sink);
}

t_symbol *const *symbols()
{
    static t_symbol *const s[5] = {gensym("a"), gensym("b"), gensym("c"), gensym("d"), gensym("e")};
    return s;
}

/* Sends the symbols in turn from an outlet into `to` (whose outlets, when
   it has any, lead to the sink). */
void symbols_into(benchmark::State &state, t_object *to)
{
    t_object *sender = nullptr;
    t_outlet *out = outlet_into(to, &sender);
    t_symbol *const *s = symbols();
    unsigned i = 0;
    for (auto _ : state)
        outlet_anything(out, s[i++ % 5], 0, nullptr);
    state.SetItemsProcessed(state.iterations());
    object_free(sender);
}

void BM_DirectSymbolDelivery(benchmark::State &state)
{
    start_builtins_once();
    t_object *sink = make_sink();
    symbols_into(state, sink);
    object_free(sink);
}
BENCHMARK(BM_DirectSymbolDelivery);

void symbols_through(benchmark::State &state, const char *text)
{
    start_builtins_once();
    t_object *sink = make_sink();
    t_object *x = make_box(text);
    wire_all(x, sink);
    symbols_into(state, x);
    object_free(x);
    object_free(sink);
}

void BM_RouteFourSymbols(benchmark::State &state)
{
    symbols_through(state, "route a b c d");
}
BENCHMARK(BM_RouteFourSymbols);

void BM_SelectFourSymbols(benchmark::State &state)
{
    symbols_through(state, "select a b c d");
}
BENCHMARK(BM_SelectFourSymbols);

/* Sends rising floats from an outlet into `to`. */
void floats_into(benchmark::State &state, t_object *to)
{
    t_object *sender = nullptr;
    t_outlet *out = outlet_into(to, &sender);
    double f = 0.0;
    for (auto _ : state)
        outlet_float(out, f += 1.0);
    state.SetItemsProcessed(state.iterations());
    object_free(sender);
}

void BM_BareOutletFloat(benchmark::State &state)
{
    start_builtins_once();
    t_object *sink = make_sink();
    floats_into(state, sink);
    object_free(sink);
}
BENCHMARK(BM_BareOutletFloat);

void BM_PlusFloat(benchmark::State &state)
{
    start_builtins_once();
    t_object *sink = make_sink();
    t_object *plus = make_box("+ 1.");
    wire_all(plus, sink);
    floats_into(state, plus);
    object_free(plus);
    object_free(sink);
}
BENCHMARK(BM_PlusFloat);

} // namespace
