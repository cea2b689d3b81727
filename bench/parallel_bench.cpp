// Off-thread work: a lock-free queue push/pop pair on one thread, and the
// round trip of a parallel task of 1, 4 and 8 empty workers (the cost of
// waking the pool and waiting for it).
#include <benchmark/benchmark.h>

#include "vyl/vyl.h"
#include "vyl/internal/lockfreequeue.h"

namespace {

void BM_lockfreequeue_push_pop(benchmark::State &state)
{
    t_lockfreequeue *q = lockfreequeue_new(64, 8);
    long long value = 1, out = 0;
    for (auto _ : state) {
        lockfreequeue_push(q, &value);
        lockfreequeue_pop(q, &out);
        benchmark::DoNotOptimize(out);
    }
    lockfreequeue_free(q);
}
BENCHMARK(BM_lockfreequeue_push_pop);

long empty_worker(t_sysparallel_worker *w)
{
    benchmark::DoNotOptimize(w->id);
    return 0;
}

void BM_sysparallel_execute(benchmark::State &state)
{
    t_sysparallel_task *task = sysparallel_task_new(nullptr, empty_worker, state.range(0));
    for (auto _ : state)
        sysparallel_task_execute(task);
    sysparallel_task_free(task);
}
BENCHMARK(BM_sysparallel_execute)->Arg(1)->Arg(4)->Arg(8)->UseRealTime();

} // namespace
