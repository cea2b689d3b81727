// The browser's objects category: one query pass of the browser model
// for "p" (the owner's SQL, the rows, their filtering into result
// dictionaries; not the model's 10 ms wait for a burst to end) over 5,000
// and 10,000 object rows of the file database, a tenth of them arithmetic
// the pass leaves out.  Each case runs three times; the least is kept.
#include <benchmark/benchmark.h>

#include "file_database_rows.h"
#include "vyl/internal/categoryowner.h"
#include "vyl/internal/collection.h"
#include "vyl/mess.h"

namespace {

using benchfiledb::least_of_three;
using benchfiledb::start_once;

constexpr int kPasses = 20;

/* A home whose file database holds `count` object rows of one package. */
struct ObjectRows {
    benchfiledb::Rows home{0};
    explicit ObjectRows(int count)
    {
        sqlite3 *db = nullptr;
        sqlite3_open(filedb_filepath(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO _things (_filename, _path, _name, _kind, _tags, _package, _status, _added) "
                           "VALUES (?1, '~/objects', ?1, 'object', ?2, 'Vyl', '', '2020-01-01 00:00:00')",
                           -1, &insert, nullptr);
        for (int i = 0; i < count; ++i) {
            const std::string name = (i % 3 ? "pack" : "unpack") + std::to_string(i);
            sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, i % 10 ? "Vyl Lists, Data" : "Vyl Lists, Math", -1, SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

void BM_ObjectsQueryPass(benchmark::State &state)
{
    start_once();
    collection_initclass();
    browsercategories_initclass();
    ObjectRows rows(static_cast<int>(state.range(0)));
    object_method(browsermodel_shared(), gensym("basequery"), gensym("browser_objects"), gensym("box"));
    t_dictionary *extra = dictionary_new();
    long listed = 0;
    for (auto _ : state)
        for (int i = 0; i < kPasses; ++i) {
            t_dictionary *results =
                browsermodel_buildresults(gensym("browser_objects"), gensym("p"), gensym("box"), extra);
            long count = 0;
            t_atom *atoms = nullptr;
            dictionary_getatoms(results, gensym("results"), &count, &atoms);
            listed = count;
            object_free(results);
        }
    state.counters["listed"] = static_cast<double>(listed);
    object_free(extra);
}
BENCHMARK(BM_ObjectsQueryPass)->Arg(5000)->Arg(10000)->Apply(least_of_three);

} // namespace
