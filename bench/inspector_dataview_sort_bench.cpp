// Sorting a data view of 100,000 and of 200,000 rows by a text column, side
// by side in one run (200,000 should cost at most 2.3 times 100,000): each
// comparison asks the client for two cell texts.  The rows start in the
// same shuffled order in every iteration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "vyl/internal/jdataview.h"
#include "vyl/internal/types.h"
#include "vyl/class.h"
#include "vyl/object.h"
#include "vyl/symbol.h"

namespace {

struct Client {
    t_object ob;
};

void client_getcelltext(Client *, t_symbol *, t_rowref rowid, char *text, long size)
{
    std::snprintf(text, size_t(size), "row %07ld", long(reinterpret_cast<intptr_t>(rowid)));
}

t_object *new_client()
{
    static t_class *c = [] {
        t_class *made = class_new("tdataviewbenchclient", nullptr, nullptr, sizeof(Client), nullptr, 0);
        class_addmethod(made, as_method(client_getcelltext), "getcelltext", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return static_cast<t_object *>(object_alloc(c));
}

void BM_SortByText(benchmark::State &state)
{
    t_object *client = new_client();
    std::vector<t_rowref> rows;
    for (long k = 1; k <= state.range(0); ++k)
        rows.push_back(reinterpret_cast<t_rowref>(static_cast<intptr_t>(k)));
    std::shuffle(rows.begin(), rows.end(), std::mt19937(7));
    for (auto _ : state) {
        state.PauseTiming();
        t_jdataview *dv = jdataview_new();
        jdataview_setclient(dv, client);
        jdataview_addcolumn(dv, gensym("name"), nullptr, 0);
        jdataview_addrows(dv, long(rows.size()), rows.data());
        state.ResumeTiming();
        jdataview_sort(dv, gensym("name"), 1);
        state.PauseTiming();
        object_free(dv);
        state.ResumeTiming();
    }
    object_free(client);
}
BENCHMARK(BM_SortByText)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace
