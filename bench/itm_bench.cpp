// Costs of musical time: parsing and formatting back a table of time
// values (note values, bars, clock times, numbers with units) on the global
// timeline, and 10,000 timeline tasks set at rising ticks and fired by the
// passes of one main-thread poll.
#include <benchmark/benchmark.h>

#include <vector>

#include "vyl/itm.h"
#include "vyl/vyl.h"
#include "vyl/internal/types.h"

namespace {

t_atom sym(const char *s)
{
    t_atom a;
    atom_setsym(&a, gensym(s));
    return a;
}

t_atom num(t_atom_long v)
{
    t_atom a;
    atom_setlong(&a, v);
    return a;
}

// Each row is the argument list of one itm_parse call: a single atom, or a number followed by its
// unit symbol.
std::vector<std::vector<t_atom>> table()
{
    return {{sym("4n")},
            {sym("4nd")},
            {sym("8nt")},
            {sym("3n")},
            {num(500)},
            {sym("1.2.240")},
            {sym("0:1:30.500")},
            {num(100), sym("hz")},
            {num(2), sym("samples")},
            {num(-100), sym("ticks")},
            {num(500), sym("ms")}};
}

// A round trip: itm_format gets the unit, milliseconds and ticks that itm_parse has just filled
// in, so the parse has to come first.
void BM_ParseAndFormat(benchmark::State &state)
{
    itm_initclass();
    t_itm *t = itm_getglobal();
    std::vector<std::vector<t_atom>> values = table();
    t_atom out[5];
    long parsed = 0;
    for (auto _ : state) {
        for (std::vector<t_atom> &v : values) {
            double ticks = 0.0, ms = 0.0;
            t_symbol *unit = nullptr;
            t_atom_long bbu[3];
            char written = 0;
            if (itm_parse(t, static_cast<long>(v.size()), v.data(), 0, &ticks, &ms, &unit, bbu, &written) == 0)
                ++parsed;
            // Both are passed by address, so they are set afresh for each value; 5 is the capacity
            // of out.
            long argc = 5;
            t_atom *argv = out;
            itm_format(t, 0, unit, &argc, &argv, ms, ticks);
            benchmark::DoNotOptimize(argv);
        }
    }
    // The count runs over all iterations: 11 values over 1,000 iterations must give 11,000, so a
    // single failed parse shows up.
    if (parsed != static_cast<long>(values.size()) * static_cast<long>(state.iterations()))
        state.SkipWithError("a value did not parse");
    state.SetItemsProcessed(state.iterations() * static_cast<long>(values.size()));
}
BENCHMARK(BM_ParseAndFormat);

// The object header comes first, so the &owner.ob given to each clock is also the address
// count_task uses as its Counter.
struct Counter {
    t_object ob;
    long calls;
};

void count_task(Counter *x, long, t_object *)
{
    ++x->calls;
}

void BM_TimelineTasksSetAndFired(benchmark::State &state)
{
    itm_initclass();
    t_itm *t = itm_getglobal();
    const long count = state.range(0);
    Counter owner{};
    std::vector<t_itmclock *> tasks;
    for (long i = 0; i < count; ++i)
        tasks.push_back(itmclock_new(&owner.ob, nullptr, as_method(count_task), nullptr, 0));
    // Allows one poll to run as many events as there are tasks; the previous limit is kept here
    // and put back after the loop.
    t_atom_long throttle = 0;
    sched_setpollthrottle(count, &throttle);
    for (auto _ : state) {
        // The timeline stands still while the tasks are set, and runs again only once the last is
        // in place.
        itm_pause(t);
        itm_seek(t, itm_getticks(t), 0.0);
        for (long i = 0; i < count; ++i)
            itmclock_set(tasks[i], t, nullptr, static_cast<double>(i + 1));
        itm_resume(t);
        double now = 0.0;
        scheduler_gettime(scheduler_getglobal(), &now);
        // The poll is handed a time ahead of the clock instead of waiting for it. For 10,000 tasks
        // the second term is about 10,416.7 ms, so the poll's time lies about 11,416.7 ms ahead.
        now += 1000.0 + static_cast<double>(count) * 60000.0 / (120.0 * 480.0);
        sched_takepoll(1, &now);
    }
    itm_pause(t);
    sched_setpollthrottle(throttle, nullptr);
    // Calls add up over all iterations, and a task that ran twice would break the equality as well
    // as one that never ran.
    if (owner.calls != count * static_cast<long>(state.iterations()))
        state.SkipWithError("not every task ran");
    state.SetItemsProcessed(state.iterations() * count);
    for (t_itmclock *c : tasks)
        object_free(c);
}
BENCHMARK(BM_TimelineTasksSetAndFired)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
