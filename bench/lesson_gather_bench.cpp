// Gathering lessons: 200 and 400 lesson files in a folder (with sub-folders
// of 50 each) read into the store and sorted.  The cost should grow with
// the files, not faster.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "vyl/internal/lessonstore.h"
#include "vyl/internal/startup.h"
#include "vyl/pathobject.h"
#include "vyl/vyl.h"

namespace {

/* A folder of `count` lessons with a title and sequence each. */
std::string lessons_folder(long count)
{
    const std::string root = std::filesystem::temp_directory_path() / ("vyl-lesson-bench-" + std::to_string(count));
    std::filesystem::remove_all(root);
    for (long i = 0; i < count; ++i) {
        const std::string folder = root + "/part" + std::to_string(i / 50);
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/l" + std::to_string(i) + ".vyllesson")
            << R"({"metadata": {"title": "Lesson )" << (i * 7919) % count << R"(", "sequence": )" << (i % 3 ? i : -1)
            << R"(, "id": "bench.)" << i << R"(", "topics": ["A", "B"]}, "files": {"start_patcher": "s.vylpat"},
 "steps": [{"start": 0, "comment": "one"}, {"start": "0:10"}, {"start": "0:20"}]})";
    }
    return root;
}

void BM_LessonGather(benchmark::State &state)
{
    static const bool started = [] {
        startup_application();
        return true;
    }();
    (void)started;
    const std::string root = lessons_folder(long(state.range(0)));
    t_pathid folder = 0;
    char rest[MAX_PATH_CHARS];
    path_frompathname(root.c_str(), &folder, rest);
    for (auto _ : state) {
        vyl::learning::lessonstore_gatherfrom({folder});
        benchmark::DoNotOptimize(vyl::learning::lessonstore_lessons().size());
        state.PauseTiming();
        vyl::learning::lessonstore_clear();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_LessonGather)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

} // namespace
