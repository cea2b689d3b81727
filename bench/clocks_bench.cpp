// Costs of the scheduling layer: setting 100,000 clocks with clock_fdelay
// and firing them in main-thread polls, and deferred calls handed to the
// main thread from eight threads and served there.
#include <benchmark/benchmark.h>

#include <atomic>
#include <vector>

#include "vyl/vyl.h"
#include "vyl/internal/types.h"

namespace {

struct Counter {
    t_object ob;
    std::atomic<long> calls;
};

void count_call(Counter *x)
{
    x->calls.fetch_add(1, std::memory_order_relaxed);
}

enum Pattern { equal_delays, rising_delays, random_delays };

// Equal and rising delays land behind the last clock; random ones walk the
// sorted list, which grows with the count.
std::vector<double> delays(long count, long pattern)
{
    std::vector<double> d(count, 1.0);
    unsigned seed = 12345;
    for (long i = 0; i < count; ++i) {
        if (pattern == rising_delays)
            d[i] = 1.0 + static_cast<double>(i) * 0.001;
        else if (pattern == random_delays)
            d[i] = 1.0 + static_cast<double>((seed = seed * 1103515245u + 12345u) >> 16 & 0x3ff);
    }
    return d;
}

void BM_ClockFdelayAndFire(benchmark::State &state)
{
    const long count = state.range(0);
    const std::vector<double> delay = delays(count, state.range(1));
    Counter owner{};
    std::vector<t_clock *> clocks;
    for (long i = 0; i < count; ++i)
        clocks.push_back(clock_new(&owner, as_method(count_call)));
    t_atom_long throttle = 0;
    sched_setpollthrottle(count, &throttle);
    for (auto _ : state) {
        for (long i = 0; i < count; ++i)
            clock_fdelay(clocks[i], delay[i]);
        double now = 0.0;
        scheduler_gettime(scheduler_getglobal(), &now);
        now += 2000.0;
        sched_takepoll(1, &now);
    }
    sched_setpollthrottle(throttle, nullptr);
    if (owner.calls.load() != count * static_cast<long>(state.iterations()))
        state.SkipWithError("not every clock fired");
    state.SetItemsProcessed(state.iterations() * count);
    for (t_clock *c : clocks)
        object_free(c);
}
BENCHMARK(BM_ClockFdelayAndFire)
    ->ArgNames({"clocks", "pattern"})
    ->Args({100000, equal_delays})
    ->Args({100000, rising_delays})
    ->Args({1000, random_delays})
    ->Args({10000, random_delays})
    ->Unit(benchmark::kMillisecond);

struct Sink {
    t_object ob;
    std::atomic<long> calls;
};

void receive(Sink *x, t_symbol *, short, t_atom *)
{
    x->calls.fetch_add(1, std::memory_order_relaxed);
}

Sink g_sink{};

// Every thread queues one call with two atoms per iteration; thread 0 also
// serves the queue, as the main thread does, so each call makes the whole
// round trip.  Thread 0 plays the main thread: defer_low never runs a call
// at once, whichever thread it is on.
void BM_DeferLowRoundTrip(benchmark::State &state)
{
    t_atom atoms[2];
    atom_setlong(atoms, 1);
    atom_setlong(atoms + 1, 2);
    for (auto _ : state) {
        defer_low(&g_sink, as_method(receive), nullptr, 2, atoms);
        if (state.thread_index() == 0)
            sched_dequeue();
    }
    if (state.thread_index() == 0) {
        for (int pass = 0; pass < 100000 && !sched_idledequeue(); ++pass)
            sched_dequeue();
        sched_dequeue();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DeferLowRoundTrip)->Threads(1)->Threads(8)->UseRealTime();

} // namespace

