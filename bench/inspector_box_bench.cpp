// Making the inspector box for a selection, as the inspector window does
// at every selection change: its rows, their analysis, and the all tab
// filled into the data view, for 100 and 200 selected boxes side by side
// in one run (200 should cost at most 2.3 times 100).
#include <benchmark/benchmark.h>

#include <vector>

#include "test_boxes.h"
#include "vyl/internal/jinspector.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace {

void BM_InspectorBox(benchmark::State &state)
{
    static bool started = [] {
        jpatcher_api_init();
        editorsupport::test_boxes_init();
        jinspector_initclass();
        return true;
    }();
    (void)started;
    auto *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    auto *window = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    std::vector<t_object *> boxes;
    for (long k = 0; k < state.range(0); ++k)
        boxes.push_back(editorsupport::make_test_box(patcher, "tui", (k % 20) * 60.0, (k / 20) * 30.0, 40, 20));
    long rows = 0;
    for (auto _ : state) {
        t_object *box = jinspector_makebox(window, long(boxes.size()), boxes.data(), nullptr);
        auto *x = reinterpret_cast<t_jinspector *>(box);
        jinspector_selectview(x, 3);
        rows = jdataview_getnumrows(x->dv);
        object_free(box);
    }
    state.counters["rows"] = static_cast<double>(rows);
    object_free(window);
    object_free(patcher);
}
BENCHMARK(BM_InspectorBox)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
