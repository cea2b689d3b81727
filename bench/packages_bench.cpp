// Building the package registry: a factory root of 200 or 400 package
// folders, each with its "package-info.json" and a "patchers" and a "help"
// folder holding one file, is scanned and its packages' folders built into
// a search path that starts without them, as at start-up.  Items per
// second are packages registered; the 400 figure is meant to stay within
// 2.2 times the 200 one.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "path_internal.h"
#include "vyl/internal/packages.h"
#include "vyl/internal/path_startup.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/startup.h"

namespace {

namespace fs = std::filesystem;

void empty_search_path()
{
    t_pathlink **search = path_listhead(PATHLIST_SEARCH);
    while (*search)
        path_remove(search, (*search)->path, 0);
    path_freeunlinked();
}

/* An application in a temporary home whose Wuz root holds the packages. */
struct Packages {
    std::string home;
    explicit Packages(long count)
    {
        char pattern[] = "/tmp/vyl-bench-packages-XXXXXX";
        home = mkdtemp(pattern);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
        const std::string root = home + "/app/resources/packages";
        for (long i = 0; i < count; ++i) {
            const std::string folder = root + "/pkg" + std::to_string(i);
            fs::create_directories(folder + "/patchers");
            fs::create_directories(folder + "/help");
            std::ofstream(folder + "/package-info.json")
                << "{\"name\": \"pkg" << i << "\", \"version\": \"1.0." << i << "\"}";
            std::ofstream(folder + "/patchers/p" + std::to_string(i) + ".vylpat") << "{}";
            std::ofstream(folder + "/help/p" + std::to_string(i) + ".vylhelp") << "{}";
        }
        std::ofstream(home + "/app/vyl") << "";
        startup_application();
        vyl::files::special_folders_new_run();
        vyl::files::set_application_file(home + "/app/vyl");
        path_init();
        packages_new_run();
    }
    ~Packages()
    {
        packages_new_run();
        empty_search_path();
        vyl::files::set_application_file("");
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }
};

void BM_PackagesPathBuild(benchmark::State &state)
{
    Packages packages(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        empty_search_path();
        state.ResumeTiming();
        packages_path_build();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PackagesPathBuild)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

} // namespace
