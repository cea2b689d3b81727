// The round trip of a deferred call from a worker thread to the main
// thread through the main-thread event pump, at the pump's default
// interval: the worker defers, the pump posts (or starts its timer), the
// main thread runs the pass whose dequeue makes the call.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "vyl/internal/event_pump.h"
#include "vyl/vyl.h"
#include "vyl/internal/types.h"

namespace {

struct Target {
    t_object ob;
    std::atomic<long> calls;
};

Target g_target;

void receive(Target *x)
{
    x->calls.fetch_add(1, std::memory_order_release);
}

/* The main thread's side: a posted pass or a timer, as the toolkit's
   message loop would give them. */
struct MainLoop {
    std::mutex mutex;
    std::condition_variable wake;
    bool posted = false;
    double timer_ms = -1;

    vyl::appshell::PumpSinks sinks()
    {
        vyl::appshell::PumpSinks s = vyl::appshell::kernel_sinks();
        s.post = [this] {
            std::lock_guard<std::mutex> held(mutex);
            posted = true;
            wake.notify_one();
        };
        s.start_timer = [this](int ms) {
            std::lock_guard<std::mutex> held(mutex);
            timer_ms = ms;
            wake.notify_one();
        };
        s.stop_timer = [] {};
        return s;
    }

    /* Runs the next pass, waiting for it as long as it takes. */
    void run_next(vyl::appshell::MainThreadEventHandler &pump)
    {
        std::unique_lock<std::mutex> held(mutex);
        wake.wait(held, [this] { return posted || timer_ms >= 0; });
        if (posted) {
            posted = false;
            held.unlock();
            pump.handleMessage();
            return;
        }
        double ms = timer_ms;
        timer_ms = -1;
        held.unlock();
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
        pump.timerCallback();
    }
};

vyl::appshell::MainThreadEventHandler *g_pump = nullptr;

void trigger_dequeue()
{
    if (g_pump)
        g_pump->triggerSchedDequeue();
}

void BM_DeferredCallRoundTrip(benchmark::State &state)
{
    MainLoop loop;
    vyl::appshell::MainThreadEventHandler pump(loop.sinks());
    g_pump = &pump;
    sched_set_triggerscheddequeuemethod(trigger_dequeue);
    // Whatever start-up queued before the hook was in place is served
    // first, as the application's first pass does; a queue left non-empty
    // would never ask again.
    pump.triggerSchedDequeue();
    loop.run_next(pump);
    std::atomic<long> wanted{0};
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        long sent = 0;
        while (!stop.load(std::memory_order_acquire)) {
            if (wanted.load(std::memory_order_acquire) > sent) {
                defer_low(&g_target, as_method(receive), nullptr, 0, nullptr);
                ++sent;
            } else {
                std::this_thread::yield();
            }
        }
    });
    long served = g_target.calls.load();
    for (auto _ : state) {
        wanted.fetch_add(1, std::memory_order_release);
        while (g_target.calls.load(std::memory_order_acquire) == served)
            loop.run_next(pump);
        ++served;
    }
    stop.store(true, std::memory_order_release);
    worker.join();
    sched_set_triggerscheddequeuemethod(nullptr);
    g_pump = nullptr;
}
BENCHMARK(BM_DeferredCallRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
