// Posting speed: rows posted per second into one store from 1 and from 8
// threads, with the first thread also draining the queue and clearing the
// store now and then, the way the main thread keeps up with output.  Also
// the full path of a formatted kernel post into the global console.
#include <benchmark/benchmark.h>

#include <atomic>

#include "vyl/vyl.h"
#include "vyl/internal/console.h"

namespace {

constexpr int kDrainEvery = 64;
constexpr long kClearAbove = 100000;

t_vylwindow *bench_store()
{
    static t_vylwindow *const store = [] {
        vylwindow_initclass();
        vylwindow_setqueuesize(1 << 20);
        return vylwindow_new();
    }();
    return store;
}

void keep_up(t_vylwindow *store)
{
    vylwindow_qfn(store);
    if (vylwindow_getsize(store) > kClearAbove)
        vylwindow_clear(store);
}

void BM_PostIntoStore(benchmark::State &state)
{
    t_vylwindow *store = bench_store();
    long n = 0;
    for (auto _ : state) {
        vylwindow_poststring(store, nullptr, POST_KIND_POST, 7, "a line of console output");
        if (state.thread_index() == 0 && ++n % kDrainEvery == 0)
            keep_up(store);
    }
    if (state.thread_index() == 0)
        vyl::console::drain(store);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PostIntoStore)->Threads(1)->Threads(8)->UseRealTime();

void BM_KernelPost(benchmark::State &state)
{
    vylwindow_initclass();
    t_vylwindow *store = vylwindow_global();
    long n = 0;
    for (auto _ : state) {
        post("value %ld", n);
        if (state.thread_index() == 0 && ++n % kDrainEvery == 0)
            keep_up(store);
    }
    if (state.thread_index() == 0)
        vyl::console::clear();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KernelPost)->Threads(1)->Threads(8)->UseRealTime();

} // namespace
