// Starts what the built-in object benchmarks need, once: the scheduling
// layer, the console store (with room for the rows the benchmarks post)
// and the built-in classes.
#ifndef VYL_BENCH_BUILTIN_START_H
#define VYL_BENCH_BUILTIN_START_H

#include "vyl/internal/internals.h"
#include "vyl/vyl.h"

inline void start_builtins_once()
{
    static const bool started = [] {
        scheduler_init();
        sched_init();
        defer_init();
        vylwindow_initclass();
        vylwindow_setqueuesize(1 << 20);
        internals_initclass();
        return true;
    }();
    (void)started;
}

#endif
