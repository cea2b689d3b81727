// Costs of the thread layer's locks: the lite reader-writer lock against
// the system one (alone and with readers on several threads), mutexes,
// the mutex made on first use, and critical regions.
#include <benchmark/benchmark.h>

#include "vyl/critical.h"
#include "vyl/systhread.h"

namespace {

// Measures paired lock and unlock calls with nothing done in between, so the figures are the cost
// of the locks themselves. The read-write benchmarks take their locks from a shared pair made on
// first use; the mutex and critical-region ones use their own.
t_systhread_rwlock shared_lock(long type)
{
    // The type doubles as the index, so it must be 0 or 1.
    static t_systhread_rwlock locks[2] = {};
    if (!locks[type])
        systhread_rwlock_new(&locks[type], type);
    return locks[type];
}

void BM_RwlockRead(benchmark::State &state)
{
    static t_systhread_rwlock lock;
    // Only thread 0 fetches the lock, because creation in shared_lock is unsynchronised; the other
    // threads read the static after the common start of the timed loop.
    if (state.thread_index() == 0)
        lock = shared_lock(state.range(0));
    for (auto _ : state) {
        systhread_rwlock_rdlock(lock);
        systhread_rwlock_rdunlock(lock);
    }
}
BENCHMARK(BM_RwlockRead)->ArgName("kind")->Arg(SYSTHREAD_RWLOCK_NORMAL)->Arg(SYSTHREAD_RWLOCK_LITE)->ThreadRange(1, 8);

void BM_RwlockWrite(benchmark::State &state)
{
    t_systhread_rwlock lock = shared_lock(state.range(0));
    for (auto _ : state) {
        systhread_rwlock_wrlock(lock);
        systhread_rwlock_wrunlock(lock);
    }
}
BENCHMARK(BM_RwlockWrite)->ArgName("kind")->Arg(SYSTHREAD_RWLOCK_NORMAL)->Arg(SYSTHREAD_RWLOCK_LITE);

void BM_MutexLockUnlock(benchmark::State &state)
{
    t_systhread_mutex m = nullptr;
    systhread_mutex_new(&m, state.range(0));
    for (auto _ : state) {
        systhread_mutex_lock(m);
        systhread_mutex_unlock(m);
    }
    systhread_mutex_free(m);
}
BENCHMARK(BM_MutexLockUnlock)->ArgName("flags")->Arg(SYSTHREAD_MUTEX_NORMAL)->Arg(SYSTHREAD_MUTEX_RECURSIVE);

void BM_MutexNewlock(benchmark::State &state)
{
    // Static, so it begins null and only the first pass ever pays for making the mutex.
    static t_systhread_mutex m;
    for (auto _ : state) {
        systhread_mutex_newlock(&m, SYSTHREAD_MUTEX_NORMAL);
        systhread_mutex_unlock(m);
    }
}
BENCHMARK(BM_MutexNewlock);

void BM_CriticalDefault(benchmark::State &state)
{
    for (auto _ : state) {
        critical_enter(nullptr);
        critical_exit(nullptr);
    }
}
BENCHMARK(BM_CriticalDefault)->ThreadRange(1, 4);

} // namespace

