// Costs of scheduled calls (making 10,000 one-shot calls with two atoms and
// firing them in one poll), and of the time functions: the millisecond
// counter and the conversion of an old time value to local date fields.
#include <benchmark/benchmark.h>

#include "vyl/vyl.h"
#include "vyl/internal/types.h"

namespace {

long s_calls = 0;

void count_call(t_object *, t_symbol *, short, t_atom *)
{
    ++s_calls;
}

void BM_ScheduleDelayAndFire(benchmark::State &state)
{
    const long count = state.range(0);
    t_atom args[2];
    atom_setlong(args, 1);
    atom_setfloat(args + 1, 2.5);
    t_atom_long throttle = 0;
    sched_setpollthrottle(count, &throttle);
    s_calls = 0;
    for (auto _ : state) {
        for (long i = 0; i < count; ++i)
            schedule_delay(nullptr, as_method(count_call), 1, gensym("go"), 2, args);
        double now = 0.0;
        scheduler_gettime(scheduler_getglobal(), &now);
        now += 2000.0;
        sched_takepoll(1, &now);
    }
    sched_setpollthrottle(throttle, nullptr);
    if (s_calls != count * static_cast<long>(state.iterations()))
        state.SkipWithError("not every scheduled call ran");
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ScheduleDelayAndFire)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SystimeMs(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(systime_ms());
}
BENCHMARK(BM_SystimeMs);

void BM_SystimeSecondsToDate(benchmark::State &state)
{
    uint32_t seconds = systime_seconds();
    t_datetime d{};
    for (auto _ : state) {
        systime_secondstodate(seconds++, &d);
        benchmark::DoNotOptimize(d.second);
    }
}
BENCHMARK(BM_SystimeSecondsToDate);

} // namespace
