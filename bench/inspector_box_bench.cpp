// The inspector box for a selection: making it, as the inspector window
// does at every selection change (its rows, their analysis, and the all
// tab filled into the data view), and setting "color" on every box
// through the row's value cell (one undoable edit); for 100 and 200
// selected boxes side by side in one run (200 should cost at most 2.3
// times 100).
#include <benchmark/benchmark.h>

#include <vector>

#include "test_boxes.h"
#include "vyl/dictionary.h"
#include "vyl/internal/jinspector.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace {

struct Selection {
    explicit Selection(long count)
    {
        static bool started = [] {
            jpatcher_api_init();
            editorsupport::test_boxes_init();
            jinspector_initclass();
            return true;
        }();
        (void)started;
        patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        window = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        for (long k = 0; k < count; ++k)
            boxes.push_back(editorsupport::make_test_box(patcher, "tcolor", (k % 20) * 60.0, (k / 20) * 30.0, 40, 20));
    }
    ~Selection()
    {
        object_free(window);
        object_free(patcher);
    }
    Selection(const Selection &) = delete;
    Selection &operator=(const Selection &) = delete;
    t_object *patcher, *window;
    std::vector<t_object *> boxes;
};

void BM_InspectorBox(benchmark::State &state)
{
    Selection selection(state.range(0));
    std::vector<t_object *> &boxes = selection.boxes;
    t_object *window = selection.window;
    long rows = 0;
    for (auto _ : state) {
        t_object *box = jinspector_makebox(window, long(boxes.size()), boxes.data(), nullptr);
        auto *x = reinterpret_cast<t_jinspector *>(box);
        jinspector_selectview(x, 3);
        rows = jdataview_getnumrows(x->dv);
        object_free(box);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_InspectorBox)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_SetColourOfSelection(benchmark::State &state)
{
    Selection selection(state.range(0));
    t_dictionary *extra = dictionary_new();
    dictionary_appendlong(extra, gensym("boxtarget"), 1);
    t_object *box = jinspector_makebox(selection.window, long(selection.boxes.size()), selection.boxes.data(), extra);
    object_free(extra);
    auto *x = reinterpret_cast<t_jinspector *>(box);
    t_attreditor *row = jinspector_editor(x, gensym("color"));
    if (!row) {
        state.SkipWithError("no color row");
        return;
    }
    t_atom colour[4];
    double shade = 0;
    for (auto _ : state) {
        shade = shade > 0.9 ? 0 : shade + 0.01;
        for (int i = 0; i < 4; ++i)
            atom_setfloat(colour + i, i == 3 ? 1 : shade);
        jdataview_begincellchange(x->dv, gensym("value"), row);
        jdataview_setcellvalue(x->dv, gensym("value"), row, 4, colour);
        jdataview_endcellchange(x->dv, gensym("value"), row);
    }
}
BENCHMARK(BM_SetColourOfSelection)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
