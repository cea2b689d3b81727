// The one main of every benchmark program: starts the kernel the way the
// application does (symbol table, heaps, kernel classes and tables, the
// scheduler's queues), then runs the benchmarks asked for.
#include <benchmark/benchmark.h>

#include "vyl/internal/startup.h"
#include "vyl/vyl.h"

int main(int argc, char **argv)
{
    startup_kernel();
    sched_init();
    defer_init();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
