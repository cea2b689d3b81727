// The file database: indexing a search-path folder of 5,000 and of 10,000
// files (patchers, which are read for their description, and sound files)
// from an empty database until the worker is idle (the folder already in
// the search path); and a search of the file browser ("drum", as the
// search language writes it) over 10,000 rows, every field of every row
// read, through the file database and, side by side, the same SQL through
// SQLite's C API on the same file.
#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "vyl/internal/db.h"
#include "vyl/internal/filedb.h"
#include "vyl/internal/pathcache.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/vyldb.h"
#include "vyl/vyl.h"

namespace {

namespace fs = std::filesystem;

/* The search for "drum" of the file browser, as the search language and
   the search's head write it. */
const char *const kDrumQuery =
    "SELECT DISTINCT _filename, _kind, _type, _typedesc, _added, _created, _modified, _tags, _path, _name, _desc, "
    "_package, _icon FROM _things WHERE (_filename IS NOT NULL AND (_status IS '') AND _kind NOT IN ('folder', "
    "'application')) AND  (_kind NOT IN ('reffile', 'tutorial', 'vignette')) AND ((_filename LIKE 'drum%' ) OR "
    "(_name LIKE 'drum%'  OR (_filename LIKE '%drum%' ) OR (_name LIKE '%drum%' ) OR (_tags LIKE 'drum%' OR "
    "_tags LIKE '% drum%' ) OR (_desc LIKE 'drum%' OR _desc LIKE '% drum%' OR _desc LIKE '%.drum%' OR _desc LIKE "
    "'%-drum%' OR _desc LIKE '%\\_drum%' ESCAPE '\\'))) AND (_path NOT LIKE 'Wuz:/%%' AND _path NOT LIKE "
    "'./%%') ";

constexpr int kQueries = 100;

/* A home of its own with a search-path folder of `files` files, one in
   ten about drums. */
struct Home {
    std::string root, folder;
    explicit Home(int files)
    {
        char pattern[] = "/tmp/vyl-bench-filedb-XXXXXX";
        root = mkdtemp(pattern);
        setenv("HOME", root.c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/.local/share").c_str(), 1);
        folder = root + "/sounds";
        for (int i = 0; i < files; ++i) {
            const std::string at = folder + "/f" + std::to_string(i / 100);
            fs::create_directories(at);
            const std::string word = i % 10 == 0 ? "drum" : "tone";
            if (i % 2)
                std::ofstream(at + "/" + word + std::to_string(i) + ".wav") << "RIFF";
            else
                std::ofstream(at + "/p" + std::to_string(i) + ".vylpat")
                    << R"({"patcher":{"description":"a )" << word << R"( patcher","tags":"loop, )" << word
                    << R"(","boxes":[{"box":{"maxclass":"comment","text":"about )" << word << R"("}}]}})";
        }
        // The folder joins the search path here, before the clock starts:
        // the path's own cache is measured by its own benchmark.  The new
        // files reach the disk first, so that their writing does not
        // count as the scan's.
        ::sync();
        t_pathid path = 0;
        char name[MAX_PATH_CHARS];
        path_frompathname(folder.c_str(), &path, name);
        path_build(path_listhead(PATHLIST_SEARCH), path, 1);
        path_buildcache();
    }
    ~Home()
    {
        filedb_shutdown();
        path_freecache();
        while (t_pathlink *first = *path_listhead(PATHLIST_SEARCH))
            path_remove(path_listhead(PATHLIST_SEARCH), first->path, 0);
        path_freeunlinked();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    /* Opens an empty database over the folder and waits for its scan. */
    void index()
    {
        vyldb_new();
        while (vyldb_getstate() != 0) {
            sched_dequeue();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

void start_once()
{
    static const bool started = [] {
        startup_application();
        return true;
    }();
    (void)started;
}

void BM_IndexFolder(benchmark::State &state)
{
    start_once();
    Home home(static_cast<int>(state.range(0)));
    for (auto _ : state)
        home.index();
    state.counters["files"] = static_cast<double>(state.range(0));
}
/* Each size is indexed three times, each time from a new folder and an
   empty database; the least time is the one least disturbed by the other
   work of a shared machine. */
BENCHMARK(BM_IndexFolder)
    ->Arg(5000)
    ->Arg(10000)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/* Reads every field of every row; answers the rows. */
long read_result(t_object *result)
{
    long bytes = 0;
    for (long r = 0; r < db_result_numrecords(result); ++r)
        for (long f = 0; f < db_result_numfields(result); ++f)
            if (const char *text = db_result_string(result, r, f))
                bytes += text[0];
    benchmark::DoNotOptimize(bytes);
    return db_result_numrecords(result);
}

void BM_DrumSearch_FileDatabase(benchmark::State &state)
{
    start_once();
    Home home(10000);
    home.index();
    long rows = 0;
    for (auto _ : state)
        for (int q = 0; q < kQueries; ++q) {
            t_object *result = nullptr;
            vyldb_query_direct(&result, kDrumQuery);
            rows = read_result(result);
            object_free(result);
        }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_DrumSearch_FileDatabase)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrumSearch_SQLiteCApi(benchmark::State &state)
{
    start_once();
    Home home(10000);
    home.index();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(filedb_filepath(), &db, SQLITE_OPEN_READONLY, nullptr);
    long rows = 0;
    for (auto _ : state)
        for (int q = 0; q < kQueries; ++q) {
            sqlite3_stmt *statement = nullptr;
            sqlite3_prepare_v2(db, kDrumQuery, -1, &statement, nullptr);
            long bytes = 0;
            rows = 0;
            while (sqlite3_step(statement) == SQLITE_ROW) {
                for (int f = 0; f < sqlite3_column_count(statement); ++f)
                    if (const unsigned char *text = sqlite3_column_text(statement, f))
                        bytes += text[0];
                ++rows;
            }
            benchmark::DoNotOptimize(bytes);
            sqlite3_finalize(statement);
        }
    sqlite3_close(db);
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_DrumSearch_SQLiteCApi)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
