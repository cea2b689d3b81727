// Opening a project from its file (project_load): projects of 1,000 and of
// 2,000 items, each item a file of its media folder, read, located,
// watched and organised.  The cost should grow with the number of items,
// not faster: compare the two in one run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "vyl/defer.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/object.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/project.h"
#include "vyl/internal/qelem.h"
#include "vyl/internal/sched.h"
#include "vyl/scheduler.h"

namespace {

namespace fs = std::filesystem;

struct ProjectFolder {
    std::string root;
    t_pathid folder = 0;
    explicit ProjectFolder(int items)
    {
        char pattern[] = "/tmp/vyl-bench-load-XXXXXX";
        root = mkdtemp(pattern);
        const std::string song = root + "/Song";
        fs::create_directories(song + "/media");
        std::string contents;
        for (int i = 0; i < items; ++i) {
            const std::string name = "take" + std::to_string(i) + ".wav";
            std::ofstream(song + "/media/" + name) << "RIFF";
            contents += (i ? ",\"" : "\"") + name + "\":{\"kind\":\"audiofile\",\"local\":1}";
        }
        std::ofstream(song + "/Song.vylproj") << "{\"contents\":{\"media\":{" << contents << "}}}";
        scheduler_init();
        sched_init();
        defer_init();
        fileformat_init();
        project_init();
        char name[MAX_PATH_CHARS];
        path_frompathname(song.c_str(), &folder, name);
    }
    ~ProjectFolder()
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

void BM_ProjectLoad(benchmark::State &state)
{
    ProjectFolder project(static_cast<int>(state.range(0)));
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
