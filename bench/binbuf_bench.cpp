// Binbufs: message text read into a binbuf and written back, at 1,000 and
// 100,000 atoms (the writer must stay linear: bytes per second should hold
// between the two sizes), and evaluation measured in messages per second.
#include <benchmark/benchmark.h>

#include <string>

#include "vyl/vyl.h"
#include "vyl/internal/types.h"

namespace {

/* Messages of seven atoms each: a receiver, a selector, numbers and
   symbols, then a semicolon. */
std::string message_text(long atoms)
{
    std::string text;
    // Whole messages are written until the count is used up, so the total rounds up to a multiple
    // of 7: 1,000 asked for gives 143 messages, or 1,001 atoms.
    for (long i = 0; atoms > 0; ++i, atoms -= 7)
        text += "rcv set " + std::to_string(i) + " 2.5 word$" + std::to_string(i % 7) + " x;\n";
    return text;
}

void BM_binbuf_text(benchmark::State &state)
{
    std::string text = message_text(state.range(0));
    t_binbuf *b = binbuf_new();
    for (auto _ : state) {
        // The call takes the pointer's address and may move it, so each pass starts again from the
        // head of the text.
        char *p = text.data();
        binbuf_text(b, &p, static_cast<long>(text.size()));
        benchmark::DoNotOptimize(b->b_count);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["atoms"] = static_cast<double>(b->b_count);
    freeobject(b);
}
BENCHMARK(BM_binbuf_text)->Arg(1000)->Arg(100000);

void BM_binbuf_totext(benchmark::State &state)
{
    std::string text = message_text(state.range(0));
    t_binbuf *b = binbuf_new();
    char *p = text.data();
    binbuf_text(b, &p, static_cast<long>(text.size()));
    // One handle, empty at first, serves all the passes.
    t_handle out = sysmem_newhandle(0);
    t_ptr_size length = 0;
    for (auto _ : state) {
        binbuf_totext(b, out, &length);
        benchmark::DoNotOptimize(length);
    }
    // The binbuf does not change between passes, so the last length stands for each of them.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(length));
    state.counters["atoms"] = static_cast<double>(b->b_count);
    sysmem_freehandle(out);
    freeobject(b);
}
BENCHMARK(BM_binbuf_totext)->Arg(1000)->Arg(100000);

// The header comes first so that the object bound to the symbol and the struct given to the method
// share one address.
struct sink {
    t_object ob;
    long messages;
};

void *take_message(sink *x, t_symbol *, long, t_atom *)
{
    ++x->messages;
    return x;
}

void BM_binbuf_eval(benchmark::State &state)
{
    static t_class *c = [] {
        t_class *k = class_new("bench_sink", nullptr, nullptr, sizeof(sink), nullptr, 0, 0);
        // With this argument type the method gets the selector, a count and an array of atoms, as
        // its signature expects.
        class_addmethod(k, as_method(take_message), "set", ATOMTYPE_GIMME, 0);
        class_register(gensym("nobox"), k);
        return k;
    }();
    auto *receiver = static_cast<sink *>(object_alloc(c));
    // Each message in the text begins with this symbol, and evaluation is given no target, so this
    // binding is what brings the messages to the sink.
    gensym("rcv")->s_thing = &receiver->ob;
    std::string text = message_text(state.range(0));
    t_binbuf *b = binbuf_new();
    char *p = text.data();
    binbuf_text(b, &p, static_cast<long>(text.size()));
    t_atom arg;
    atom_setlong(&arg, 3);
    // The counter is not cleared here, so the rate is worked out from the difference.
    long before = receiver->messages;
    for (auto _ : state)
        binbuf_eval(b, 1, &arg, nullptr);
    state.counters["messages/s"] =
        benchmark::Counter(static_cast<double>(receiver->messages - before), benchmark::Counter::kIsRate);
    // The symbol outlives the benchmark, so it is unbound before its object is freed.
    gensym("rcv")->s_thing = nullptr;
    freeobject(b);
    freeobject(receiver);
}
BENCHMARK(BM_binbuf_eval)->Arg(1000)->Arg(100000);

} // namespace

