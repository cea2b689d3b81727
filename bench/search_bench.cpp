// The file browser's search: "drum kind:audio" over 5,000 and 10,000 rows
// of the file database (one in twenty a drum sound, so 500 of 10,000
// match), through unibrowser_search_dosearch (tokens, regrouping,
// translation, the query and its rows as dictionaries) and, side by side,
// the same SQL text through SQLite's C API on the same file with every
// field read.  Each case is run three times and its least time kept.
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

#include "file_database_rows.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/filedb.h"
#include "vyl/internal/object.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/unibrowser_search.h"
#include "vyl/internal/vyldb.h"
#include "vyl/vyl.h"

namespace {

using benchfiledb::least_of_three;
using benchfiledb::Rows;
using benchfiledb::rows_found;
using benchfiledb::start_once;

const char *const kSearch = "drum kind:audio";
constexpr int kSearches = 20;

/* The SQL text the search runs. */
std::string query_of(const char *search)
{
    t_linklist *tokens = unibrowser_search_searchstring_to_tokenlist(search);
    std::string normalised, sql;
    t_dictionary *elements = dictionary_new();
    unibrowser_search_query(tokens, normalised, elements, sql);
    object_free(elements);
    object_free(tokens);
    return sql;
}

void BM_Search(benchmark::State &state)
{
    start_once();
    Rows rows(static_cast<int>(state.range(0)));
    long found = 0;
    for (auto _ : state)
        for (int i = 0; i < kSearches; ++i) {
            t_dictionary *answer = dictionary_new();
            unibrowser_search_dosearch(kSearch, answer);
            found = rows_found(answer);
            object_free(answer);
        }
    state.counters["found"] = static_cast<double>(found);
}
void sizes_three_times(benchmark::internal::Benchmark *b)
{
    least_of_three(b->Arg(5000)->Arg(10000));
}
BENCHMARK(BM_Search)->Apply(sizes_three_times);

void BM_SameSqlThroughSQLiteCApi(benchmark::State &state)
{
    start_once();
    Rows rows(static_cast<int>(state.range(0)));
    const std::string sql = query_of(kSearch);
    sqlite3 *db = nullptr;
    sqlite3_open_v2(filedb_filepath(), &db, SQLITE_OPEN_READONLY, nullptr);
    long found = 0;
    for (auto _ : state)
        for (int i = 0; i < kSearches; ++i) {
            sqlite3_stmt *statement = nullptr;
            sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
            long bytes = 0;
            found = 0;
            while (sqlite3_step(statement) == SQLITE_ROW) {
                for (int f = 0; f < sqlite3_column_count(statement); ++f)
                    if (const unsigned char *text = sqlite3_column_text(statement, f))
                        bytes += text[0];
                ++found;
            }
            benchmark::DoNotOptimize(bytes);
            sqlite3_finalize(statement);
        }
    sqlite3_close(db);
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_SameSqlThroughSQLiteCApi)->Apply(sizes_three_times);

} // namespace
