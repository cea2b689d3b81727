// Opening a project from its file (project_load): projects of 1,000 and of
// 2,000 items, each item a file of its media folder, read, located,
// watched and organised.  The cost should grow with the number of items,
// not faster: compare the two in one run.
#include <benchmark/benchmark.h>

#include "project_folder_fixture.h"
#include "vyl/internal/object.h"
#include "vyl/internal/qelem.h"

namespace {

void BM_ProjectLoad(benchmark::State &state)
{
    projectbench::ProjectFolder project(static_cast<int>(state.range(0)), "take");
    for (auto _ : state) {
        t_object *x = project_load("Song.vylproj", project.folder);
        if (!x) {
            state.SkipWithError("not loaded");
            return;
        }
        object_free(x);
        sched_dequeue();
    }
    state.counters["items"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ProjectLoad)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
