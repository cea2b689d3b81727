// Completion and collections in the file browser's search: completing
// "kind:audio, dru" (file names) over 5,000 and 10,000 rows of the file
// database, and the search "collection:Big" whose file list names 500 or
// 1,000 of 10,000 rows.  Each case runs three times; the least is kept.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "file_database_rows.h"
#include "vyl/collection.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/object.h"
#include "vyl/special_folders.h"

namespace {

using benchfiledb::least_of_three;
using benchfiledb::Rows;
using benchfiledb::rows_found;
using benchfiledb::start_once;

constexpr int kRuns = 20;

void BM_CompleteFileNames(benchmark::State &state)
{
    start_once();
    Rows rows(static_cast<int>(state.range(0)));
    long found = 0;
    for (auto _ : state)
        for (int i = 0; i < kRuns; ++i) {
            t_dictionary *answer = dictionary_new();
            unibrowser_search_autocomplete_dosearch(0, "kind:audio, dru", answer);
            found = rows_found(answer);
            object_free(answer);
        }
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_CompleteFileNames)->Arg(5000)->Arg(10000)->Apply(least_of_three);

/* The user's collection "Big": a file list of every tenth row's name. */
void write_big(const Rows &rows, int names)
{
    const std::string folder = rows.root + "/Documents/" + path_uservylfoldername() + "/collections";
    std::filesystem::create_directories(folder);
    std::ofstream out(folder + "/Big.vylcoll");
    out << "{\"name\": \"Big\", \"type\": \"filelist\", \"contents\": [";
    for (int i = 0; i < names; ++i)
        out << (i ? ", " : "") << '"' << Rows::name_of(i * 10) << '"';
    out << "]}";
}

void BM_SearchABigCollection(benchmark::State &state)
{
    start_once();
    Rows rows(10000);
    write_big(rows, static_cast<int>(state.range(0)));
    long found = 0;
    for (auto _ : state)
        for (int i = 0; i < kRuns; ++i) {
            t_dictionary *answer = dictionary_new();
            unibrowser_search_dosearch("collection:Big", answer);
            found = rows_found(answer);
            object_free(answer);
        }
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_SearchABigCollection)->Arg(500)->Arg(1000)->Apply(least_of_three);

} // namespace
