// Lookups by name made on a project's behalf (locatefile_extended while the
// project governs the event): 10,000 names per iteration, half of them
// items written in other letter case, half names the project does not
// hold, in projects of 1,000 and of 2,000 items.  The cost of a lookup
// should not grow with the number of items: compare the two in one run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "project_folder_fixture.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/object.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/project.h"
#include "vyl/internal/qelem.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/symbol.h"

namespace {

constexpr int kLookups = 10000;

struct Project {
    projectbench::ProjectFolder folder;
    t_object *project = nullptr;
    explicit Project(int items) : folder(items, "drum")
    {
        project = project_new(gensym("Song"), folder.folder, PROJECT_FLAG_NOOPEN | PROJECT_FLAG_NODATABASE);
    }
    ~Project()
    {
        if (project)
            object_free(project);
        sched_dequeue();
    }
};

/* Every other name an item in upper case, the rest names of no file. */
std::vector<std::string> names(int items)
{
    std::vector<std::string> out;
    for (int i = 0; i < kLookups; ++i)
        out.push_back(i % 2 ? "NOTHING" + std::to_string(i) + ".wav" : "Drum" + std::to_string(i % items) + ".WAV");
    return out;
}

void BM_ProjectLookups(benchmark::State &state)
{
    const int items = static_cast<int>(state.range(0));
    Project project(items);
    if (!project.project) {
        state.SkipWithError("no project");
        return;
    }
    const std::vector<std::string> asked = names(items);
    long found = 0;
    for (auto _ : state) {
        vyl::EventScope scope(EVENTCONTEXT_CLASS_UI, 0, 0, project.project);
        for (const std::string &text : asked) {
            char name[MAX_PATH_CHARS];
            std::strcpy(name, text.c_str());
            t_pathid path = 0;
            t_fourcc type = 0;
            found += locatefile_extended(name, &path, &type, nullptr, 0) == 0;
        }
    }
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    state.counters["lookups"] = kLookups;
}
BENCHMARK(BM_ProjectLookups)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
