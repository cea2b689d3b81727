// The shapes of the side-by-side benchmarks against a peer patching system,
// built from small classes of the kind plug-ins write (a number store with
// a cold inlet, one class per arithmetic operator with an argument inlet,
// a gate, a bang splitter, a message that sends four selectors, route- and
// select-like objects):
//
// - PeerDispatch: one iteration is a bang into "t b b" whose right outlet
//   bangs a counter (f x + 1) and whose left bangs a store that the counter
//   set, through * 1 and - 0 into a closed gate: 9 deliveries.
// - PeerSymbols: one iteration bangs two messages, "a, b, c, d" into a route
//   of a b c d and "symbol a" .. "symbol d" into a select of a b c d; the
//   first three outlets of each bang a bang object, the fourth a counter
//   feeding a closed gate: 8 selector-keyed messages and 25 deliveries.
//   PeerSymbolsBuiltin is the same with the built-in "route" and "select"
//   in place of the small route- and select-like classes.
//
// Items are deliveries, so items per second compare with the peer's
// "deliveries" rates.
#include <benchmark/benchmark.h>

#include <vector>

#include "builtin_start.h"
#include "vyl/vyl.h"
#include "vyl/internal/common_symbols.h"

namespace {

template <typename F>
method as_fn(F *fn)
{
    return reinterpret_cast<method>(reinterpret_cast<void (*)()>(fn));
}

t_class *make_class(const char *name, size_t size)
{
    return class_new(name, nullptr, nullptr, static_cast<long>(size), nullptr, 0);
}

void finish_class(t_class *c)
{
    class_register(gensym("nobox"), c);
}

/* "f": a bang sends the stored number; an int stores and sends it; the
   right inlet stores. */
struct Store {
    t_object ob;
    t_atom_long value;
    t_outlet *out;
};

void store_bang(Store *x)
{
    outlet_int(x->out, x->value);
}

void store_int(Store *x, t_atom_long n)
{
    x->value = n;
    outlet_int(x->out, n);
}

void store_in1(Store *x, t_atom_long n)
{
    x->value = n;
}

Store *new_store()
{
    static t_class *c = [] {
        t_class *made = make_class("peer_store", sizeof(Store));
        class_addmethod(made, as_fn(store_bang), "bang", 0);
        class_addmethod(made, as_fn(store_int), "int", ATOMTYPE_LONG, 0);
        class_addmethod(made, as_fn(store_in1), "in1", ATOMTYPE_LONG, 0);
        finish_class(made);
        return made;
    }();
    auto *x = static_cast<Store *>(object_alloc(c));
    intin(x, 1);
    x->out = intout(x);
    return x;
}

/* "+ n", "* n", "- n": the left inlet computes and sends, the right one
   sets the argument.  Each operator is a class of its own, as in the
   peer. */
enum class Op { add, multiply, subtract };

struct Arith {
    t_object ob;
    t_atom_long arg;
    t_outlet *out;
};

template <Op op>
t_atom_long apply(t_atom_long n, t_atom_long arg)
{
    if constexpr (op == Op::add)
        return n + arg;
    else if constexpr (op == Op::multiply)
        return n * arg;
    else
        return n - arg;
}

template <Op op>
void arith_int(Arith *x, t_atom_long n)
{
    outlet_int(x->out, apply<op>(n, x->arg));
}

void arith_in1(Arith *x, t_atom_long n)
{
    x->arg = n;
}

template <Op op>
t_class *arith_class(const char *name)
{
    t_class *made = make_class(name, sizeof(Arith));
    class_addmethod(made, as_fn(arith_int<op>), "int", ATOMTYPE_LONG, 0);
    class_addmethod(made, as_fn(arith_in1), "in1", ATOMTYPE_LONG, 0);
    finish_class(made);
    return made;
}

Arith *new_arith(Op op, t_atom_long arg)
{
    static t_class *plus = arith_class<Op::add>("peer_plus");
    static t_class *times = arith_class<Op::multiply>("peer_times");
    static t_class *minus = arith_class<Op::subtract>("peer_minus");
    auto *x = static_cast<Arith *>(object_alloc(op == Op::add ? plus : op == Op::multiply ? times : minus));
    intin(x, 1);
    x->out = intout(x);
    x->arg = arg;
    return x;
}

/* "spigot": passes ints while open; the right inlet opens and closes it. */
struct Gate {
    t_object ob;
    t_atom_long open;
    t_atom_long passed;
    t_outlet *out;
};

void gate_int(Gate *x, t_atom_long n)
{
    if (x->open)
        outlet_int(x->out, n);
    else
        x->passed = n;
}

void gate_in1(Gate *x, t_atom_long n)
{
    x->open = n;
}

Gate *new_gate()
{
    static t_class *c = [] {
        t_class *made = make_class("peer_gate", sizeof(Gate));
        class_addmethod(made, as_fn(gate_int), "int", ATOMTYPE_LONG, 0);
        class_addmethod(made, as_fn(gate_in1), "in1", ATOMTYPE_LONG, 0);
        finish_class(made);
        return made;
    }();
    auto *x = static_cast<Gate *>(object_alloc(c));
    intin(x, 1);
    x->out = intout(x);
    return x;
}

/* "t b b": a bang goes out right, then left. */
struct Split {
    t_object ob;
    t_outlet *left, *right;
};

void split_bang(Split *x)
{
    outlet_bang(x->right);
    outlet_bang(x->left);
}

Split *new_split()
{
    static t_class *c = [] {
        t_class *made = make_class("peer_split", sizeof(Split));
        class_addmethod(made, as_fn(split_bang), "bang", 0);
        finish_class(made);
        return made;
    }();
    auto *x = static_cast<Split *>(object_alloc(c));
    x->right = bangout(x);
    x->left = bangout(x);
    return x;
}

/* "b": sends a bang for whatever it gets. */
struct Banger {
    t_object ob;
    t_outlet *out;
};

void banger_bang(Banger *x)
{
    outlet_bang(x->out);
}

Banger *new_banger()
{
    static t_class *c = [] {
        t_class *made = make_class("peer_banger", sizeof(Banger));
        class_addmethod(made, as_fn(banger_bang), "bang", 0);
        finish_class(made);
        return made;
    }();
    auto *x = static_cast<Banger *>(object_alloc(c));
    x->out = bangout(x);
    return x;
}

constexpr int kKeys = 4;

/* The four selectors, made before any object of the shapes. */
t_symbol *s_keys[kKeys];

t_symbol *key(int i)
{
    return s_keys[i];
}

void make_keys()
{
    const char *texts[kKeys] = {"a", "b", "c", "d"};
    for (int i = 0; i < kKeys; i++)
        s_keys[i] = gensym(texts[i]);
}

/* A message box: a bang sends its four messages, each a selector alone
   ("a, b, c, d") or "symbol" with the selector as its argument. */
struct Message {
    t_object ob;
    bool as_symbols;
    t_outlet *out;
};

void message_bang(Message *x)
{
    for (int i = 0; i < kKeys; i++) {
        if (x->as_symbols) {
            t_atom a;
            atom_setsym(&a, key(i));
            outlet_anything(x->out, ps_symbol, 1, &a);
        } else
            outlet_anything(x->out, key(i), 0, nullptr);
    }
}

Message *new_message(bool as_symbols)
{
    static t_class *c = [] {
        t_class *made = make_class("peer_message", sizeof(Message));
        class_addmethod(made, as_fn(message_bang), "bang", 0);
        finish_class(made);
        return made;
    }();
    auto *x = static_cast<Message *>(object_alloc(c));
    x->out = outlet_new(x, nullptr);
    x->as_symbols = as_symbols;
    return x;
}

/* "route a b c d" (untyped outlets, a bang for a bare selector) and
   "sel a b c d" (bang outlets, keyed by a symbol). */
struct Router {
    t_object ob;
    t_outlet *outs[kKeys];
    t_outlet *reject;
};

void route_anything(Router *x, t_symbol *s, long, t_atom *)
{
    for (int i = 0; i < kKeys; i++)
        if (s == key(i)) {
            outlet_bang(x->outs[i]);
            return;
        }
    outlet_anything(x->reject, s, 0, nullptr);
}

void select_symbol(Router *x, t_symbol *s)
{
    for (int i = 0; i < kKeys; i++)
        if (s == key(i)) {
            outlet_bang(x->outs[i]);
            return;
        }
    t_atom a;
    atom_setsym(&a, s);
    outlet_anything(x->reject, ps_symbol, 1, &a);
}

Router *new_router(bool select)
{
    static t_class *route = [] {
        t_class *made = make_class("peer_route", sizeof(Router));
        class_addmethod(made, as_fn(route_anything), "anything", ATOMTYPE_GIMME, 0);
        finish_class(made);
        return made;
    }();
    static t_class *sel = [] {
        t_class *made = make_class("peer_select", sizeof(Router));
        class_addmethod(made, as_fn(select_symbol), "symbol", ATOMTYPE_SYM, 0);
        finish_class(made);
        return made;
    }();
    auto *x = static_cast<Router *>(object_alloc(select ? sel : route));
    x->reject = outlet_new(x, nullptr);
    for (int i = kKeys - 1; i >= 0; i--)
        x->outs[i] = select ? bangout(x) : outlet_new(x, nullptr);
    return x;
}

/* The object that owns the driving outlet: one bang per iteration, as a
   counting loop gives. */
t_outlet *new_driver(std::vector<t_object *> &made)
{
    Banger *x = new_banger();
    made.push_back(&x->ob);
    return x->out;
}

void *right_inlet(void *x)
{
    return reinterpret_cast<t_object *>(x)->o_inlet;
}

void connect(t_outlet *from, void *to)
{
    outlet_add(from, static_cast<t_object *>(to));
}

template <typename T>
T *keep(std::vector<t_object *> &made, T *x)
{
    made.push_back(&x->ob);
    return x;
}

void free_all(std::vector<t_object *> &made)
{
    for (t_object *x : made)
        object_free(x);
}

/* A counter: the store whose output goes through "+ 1" back into its own
   right inlet. */
Store *new_counter(std::vector<t_object *> &made)
{
    Store *f = keep(made, new_store());
    Arith *plus = keep(made, new_arith(Op::add, 1));
    connect(f->out, plus);
    connect(plus->out, right_inlet(f));
    return f;
}

void BM_PeerDispatch(benchmark::State &state)
{
    std::vector<t_object *> made;
    t_outlet *until = new_driver(made);
    Split *t = keep(made, new_split());
    Store *counter = new_counter(made);
    Store *last = keep(made, new_store());
    Arith *times = keep(made, new_arith(Op::multiply, 1));
    Arith *minus = keep(made, new_arith(Op::subtract, 0));
    Gate *gate = keep(made, new_gate());
    connect(until, t);
    connect(t->right, counter);
    connect(counter->out, right_inlet(last));
    connect(t->left, last);
    connect(last->out, times);
    connect(times->out, minus);
    connect(minus->out, gate);
    for (auto _ : state)
        outlet_bang(until);
    if (gate->passed != counter->value - 1)
        state.SkipWithError("the chain lost a delivery");
    state.SetItemsProcessed(state.iterations() * 9);
    free_all(made);
}
BENCHMARK(BM_PeerDispatch);

/* One branch of the symbol case: a message into a router whose first three
   outlets bang a bang object and whose fourth counts into a closed gate. */
Store *symbol_branch(std::vector<t_object *> &made, t_outlet *from, bool select, t_object *router)
{
    Message *m = keep(made, new_message(select));
    made.push_back(router);
    Banger *b = keep(made, new_banger());
    Store *counter = new_counter(made);
    Gate *gate = keep(made, new_gate());
    connect(from, m);
    connect(m->out, router);
    for (int i = 0; i < kKeys - 1; i++)
        connect(outlet_nth(router, i), b);
    connect(outlet_nth(router, kKeys - 1), counter);
    connect(counter->out, gate);
    return counter;
}

/* The symbol case with routers made by `route` and `select`. */
template <typename MakeRoute, typename MakeSelect>
void peer_symbols(benchmark::State &state, MakeRoute route, MakeSelect select)
{
    make_keys();
    std::vector<t_object *> made;
    t_outlet *until = new_driver(made);
    Split *t = keep(made, new_split());
    connect(until, t);
    Store *routed = symbol_branch(made, t->right, false, route());
    Store *selected = symbol_branch(made, t->left, true, select());
    for (auto _ : state)
        outlet_bang(until);
    if (routed->value != static_cast<t_atom_long>(state.iterations()) || selected->value != routed->value)
        state.SkipWithError("a selector went astray");
    state.SetItemsProcessed(state.iterations() * 25);
    state.counters["symbol_msgs_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * 8), benchmark::Counter::kIsRate);
    free_all(made);
}

void BM_PeerSymbols(benchmark::State &state)
{
    peer_symbols(
        state, [] { return &new_router(false)->ob; }, [] { return &new_router(true)->ob; });
}
BENCHMARK(BM_PeerSymbols);

/* The same with the built-in "route" and "select". */
void BM_PeerSymbolsBuiltin(benchmark::State &state)
{
    start_builtins_once();
    peer_symbols(
        state, [] { return make_box("route a b c d"); }, [] { return make_box("select a b c d"); });
}
BENCHMARK(BM_PeerSymbolsBuiltin);

} // namespace
