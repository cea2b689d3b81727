// Lateness of 1 ms clocks driven by the timer thread: how long after its
// key a clock runs, in overdrive (on the timer thread) and without it (the
// timer thread triggers and a spinning main-thread pump polls).  Each
// iteration sets one clock 1 ms ahead and waits until it has run; the
// counters give the median and the 99th percentile of the lateness over
// all iterations, and the median time from setting to seeing the run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "vyl/vyl.h"
#include "vyl/internal/types.h"

namespace {

struct Probe {
    t_object ob;
    std::atomic<bool> ran{false};
    double key = 0.0;
    double lateness = 0.0;
};

void note_lateness(Probe *p)
{
    p->lateness = systimer_gettime() - p->key;
    p->ran.store(true, std::memory_order_release);
}

std::atomic<bool> s_poll_asked{false};

void ask_for_poll()
{
    s_poll_asked.store(true, std::memory_order_release);
}

/* The main thread's part without overdrive: poll when the timer asks. */
void pump_until(const Probe &p, bool overdrive)
{
    while (!p.ran.load(std::memory_order_acquire)) {
        if (!overdrive && s_poll_asked.exchange(false, std::memory_order_acq_rel))
            sched_poll(1);
        else
            std::this_thread::yield();
    }
}

double percentile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    size_t at = static_cast<size_t>(q * static_cast<double>(v.size() - 1));
    return v[at];
}

void BM_OneMillisecondClockLateness(benchmark::State &state)
{
    const bool overdrive = state.range(0) != 0;
    sched_setoverdrive(overdrive ? 1 : 0);
    sched_set_triggerschedpollmethod(ask_for_poll);
    systimer_start();
    Probe probe;
    t_clock *clock = clock_new(&probe, as_method(note_lateness));
    std::vector<double> lateness, turnaround;
    for (auto _ : state) {
        probe.ran.store(false);
        probe.key = systimer_gettime() + 1.0;
        clock_fset(clock, probe.key);
        pump_until(probe, overdrive);
        lateness.push_back(probe.lateness);
        turnaround.push_back(systimer_gettime() - probe.key + 1.0);
    }
    systimer_stop();
    sched_set_triggerschedpollmethod(nullptr);
    sched_setoverdrive(0);
    object_free(clock);
    state.counters["median_late_ms"] = percentile(lateness, 0.5);
    state.counters["p99_late_ms"] = percentile(lateness, 0.99);
    state.counters["median_turn_ms"] = percentile(turnaround, 0.5);
}
BENCHMARK(BM_OneMillisecondClockLateness)->ArgName("overdrive")->Arg(1)->Arg(0)->Iterations(2000)->UseRealTime();

} // namespace
