// Locating a file in a search path of 10,000 files (500 folders of 20):
// through the fast path cache (a typed lookup by base name), the one file
// information read every cache hit makes (subtract it to get the cache's
// own table work, which a miss shows alone), and a cold lookup walking every folder of the search
// path, as complete searching does without the cache.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "vyl/internal/fileformat.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/pathcache.h"
#include "vyl/internal/pathlist.h"

namespace {

namespace fs = std::filesystem;

constexpr t_fourcc kTypes[] = {0x4A534F4E, 0x54455854}; // 'JSON', 'TEXT'

struct SearchPath {
    std::string root;
    t_pathid top = 0;
    SearchPath()
    {
        char pattern[] = "/tmp/vyl-bench-cache-XXXXXX";
        root = mkdtemp(pattern);
        for (int folder = 0; folder < 500; ++folder) {
            const std::string at = root + "/f" + std::to_string(folder);
            fs::create_directories(at);
            for (int f = 0; f < 20; ++f)
                std::ofstream(at + "/file" + std::to_string(folder) + "_" + std::to_string(f) + ".vylpat") << "{}";
        }
        fileformat_init();
        char name[MAX_PATH_CHARS];
        path_frompathname(root.c_str(), &top, name);
        path_build(path_listhead(PATHLIST_SEARCH), top, 1);
    }
    ~SearchPath()
    {
        path_freecache();
        path_removepath(top);
        path_freeunlinked();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

/* The last file of the last folder: a cold walk visits every folder. */
const char *kWanted = "file499_19";

void BM_CachedLookup(benchmark::State &state)
{
    SearchPath tree;
    path_buildcache();
    t_pathcache_fast *cache = path_getcache();
    for (auto _ : state) {
        char name[MAX_PATH_CHARS];
        std::strcpy(name, kWanted);
        t_pathid path = 0;
        t_fourcc type = 0;
        benchmark::DoNotOptimize(pathcache_fast_locatefile(cache, name, &path, &type, kTypes, 2));
    }
}
BENCHMARK(BM_CachedLookup);

/* The table work alone: keys made and both tables asked, no file read. */
void BM_CachedMiss(benchmark::State &state)
{
    SearchPath tree;
    path_buildcache();
    t_pathcache_fast *cache = path_getcache();
    for (auto _ : state) {
        char name[MAX_PATH_CHARS];
        std::strcpy(name, "file499_20");
        t_pathid path = 0;
        t_fourcc type = 0;
        benchmark::DoNotOptimize(pathcache_fast_locatefile(cache, name, &path, &type, kTypes, 2));
    }
}
BENCHMARK(BM_CachedMiss);

void BM_FileInformationRead(benchmark::State &state)
{
    SearchPath tree;
    char name[MAX_PATH_CHARS];
    std::strcpy(name, kWanted);
    t_pathid path = 0;
    t_fourcc type = 0;
    locatefile_setcompletesearching(1);
    locatefile_extended(name, &path, &type, kTypes, 2);
    locatefile_setcompletesearching(0);
    for (auto _ : state) {
        t_path_fileinfo info;
        benchmark::DoNotOptimize(path_extendedfileinfo(name, path, &info, kTypes, 2, 0));
    }
}
BENCHMARK(BM_FileInformationRead);

void BM_ColdLookup(benchmark::State &state)
{
    SearchPath tree;
    locatefile_setcompletesearching(1);
    for (auto _ : state) {
        char name[MAX_PATH_CHARS];
        std::strcpy(name, kWanted);
        t_pathid path = 0;
        t_fourcc type = 0;
        benchmark::DoNotOptimize(locatefile_extended(name, &path, &type, kTypes, 2));
    }
    locatefile_setcompletesearching(0);
}
BENCHMARK(BM_ColdLookup)->Unit(benchmark::kMillisecond);

} // namespace
