// The query lists' contains filter over the thirteen shared categories of
// 1,000 and 2,000 items each, filled by query kinds over a database in
// memory: its cost should grow with the items, not faster.
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

#include "vyl/db.h"
#include "vyl/internal/categoryowner.h"
#include "vyl/internal/db.h"
#include "vyl/internal/query_list.h"
#include "vyl/internal/startup.h"
#include "vyl/vyl.h"

namespace {

// Times a query list's contains filter over rows that SQL generates on demand. A one-time setup
// opens the database and installs items_query as executor for every category name. Each run then
// sets s_items, makes a querylist box in a new patcher and filters it repeatedly. The executor
// reads s_db and s_items, so both must be set before it runs.
const char *const k_categories[] = {"objects",   "abstractions", "dsp code generator", "vorlem code generator",
                                    "vorlem abstractions", "qex abstractions", "poly abstractions",
                                    "pfft abstractions", "clippings", "patchers", "sorn", "midi", "audio"};

t_database *s_db = nullptr;
long s_items = 0;

long items_query(t_object *, t_object **result, t_symbol ***, t_symbol ***, void *, void *)
{
    // The recursion counts from 0 to s_items - 1, so 1,000 gives item0abc to item999abc. The seed
    // row is unconditional, so even a count of 0 would yield one row.
    const std::string sql = "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < " +
                            std::to_string(s_items - 1) + ") SELECT 'item' || i || 'abc', 'object' FROM c";
    return db_query_direct(s_db, result, sql.c_str()) != 0;
}

void BM_QueryListFilterContains(benchmark::State &state)
{
    static const bool started = [] {
        startup_application();
        juce::MessageManager::getInstance();
        sqlite_initclass();
        querykind_initclass();
        querylist_initclass();
        db_open(gensym("objectlistsbench"), nullptr, &s_db);
        for (const char *name : k_categories)
            querykind_setexecutor(gensym(name), items_query);
        return true;
    }();
    (void)started;
    // The shared categories are dropped before the count changes, so rows from a run of another
    // size are not reused.
    querylist_freecategories();
    s_items = long(state.range(0));
    t_object *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    t_object *box = newobject_sprintf(patcher, "@vylclass querylist @patching_rect 0 0 250 400");
    t_object *list = jbox_get_object(box);
    // Odd passes search for "m1", found in 111 of 1,000 names (numbers starting with 1), and even
    // passes for "abc", found in all.
    long text = 0;
    for (auto _ : state) {
        // Alternate texts, so each pass marks items anew.
        object_method(list, gensym("perform_filter_contains"), gensym(++text % 2 ? "m1" : "abc"));
    }
    object_free(patcher);
    querylist_freecategories();
}
BENCHMARK(BM_QueryListFilterContains)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace
