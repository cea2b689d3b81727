// What the search benchmarks share: the application started once, and a
// home of its own whose file database holds a number of file rows (one in
// twenty a drum sound, the others tones and patchers), and the count of
// rows a search stored.
#ifndef VYL_BENCH_FILE_DATABASE_ROWS_H
#define VYL_BENCH_FILE_DATABASE_ROWS_H

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "vyl/internal/atomarray.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/filedb.h"
#include "vyl/internal/sched.h"
#include "vyl/qelem.h"
#include "vyl/vyl.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/unibrowser_search.h"
#include "vyl/internal/vyldb.h"

namespace benchfiledb {

namespace fs = std::filesystem;

inline void start_once()
{
    static const bool started = [] {
        startup_application();
        unibrowser_search_initclass();
        return true;
    }();
    (void)started;
}

/* A home of its own whose file database holds `count` file rows. */
struct Rows {
    /* The file name of row i. */
    static std::string name_of(int i)
    {
        return (i % 20 == 0 ? "drum" : i % 2 ? "tone" : "kit") + std::to_string(i) + ".wav";
    }

    std::string root;
    explicit Rows(int count)
    {
        char pattern[] = "/tmp/vyl-bench-search-XXXXXX";
        root = mkdtemp(pattern);
        setenv("HOME", root.c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/.local/share").c_str(), 1);
        vyldb_new();
        while (vyldb_getstate() != 0) {
            sched_dequeue();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        sqlite3 *db = nullptr;
        sqlite3_open(filedb_filepath(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO _things (_filename, _path, _name, _kind, _type, _typedesc, _tags, _desc, "
                           "_status, _added, _created, _modified) VALUES (?1, '~/sounds', ?1, ?2, 'WAVE', "
                           "'WAVE audio file', 'loop, one', 'a sound', '', '2020-01-01 00:00:00', "
                           "'2020-01-01 00:00:00', '2020-01-01 00:00:00')",
                           -1, &insert, nullptr);
        for (int i = 0; i < count; ++i) {
            const bool drum = i % 20 == 0;
            const std::string name = name_of(i);
            sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, drum || i % 2 ? "audiofile" : "patcher", -1, SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    ~Rows()
    {
        filedb_shutdown();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

/* Each case runs three times over rows of its own; the least time is the
   one least disturbed by the other work of a shared machine. */
inline void least_of_three(benchmark::internal::Benchmark *b)
{
    b->Iterations(1)->Repetitions(3);
    b->ComputeStatistics("min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); });
    b->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
}

/* The number of rows a search stored, or -1. */
inline long rows_found(t_dictionary *answer)
{
    t_object *array = nullptr;
    if (dictionary_getatomarray(answer, gensym("sqlresult"), &array) != 0)
        return -1;
    return long(atomarray_getsize(reinterpret_cast<t_atomarray *>(array)));
}

} // namespace benchfiledb

#endif
