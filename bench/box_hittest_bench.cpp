// One mouse move's nearest-box search over a patcher of 2,000 boxes: the
// hit test of every box at the mouse point, beside the plain rectangle
// test on the same boxes, in one run.  The hit test should cost at most
// ten times the rectangle test.
#include <benchmark/benchmark.h>

#include <vector>

#include "recording_view.h"
#include "test_boxes.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace {

struct Patcher {
    Patcher()
    {
        static bool started = [] {
            jpatcher_api_init();
            editorsupport::test_boxes_init();
            return true;
        }();
        (void)started;
        patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        view = editorsupport::recording_view_new(patcher);
        for (int k = 0; k < 2000; ++k)
            boxes.push_back(reinterpret_cast<t_jbox *>(
                editorsupport::make_test_box(patcher, "tui", (k % 50) * 60, (k / 50) * 30, 40, 20)));
    }
    ~Patcher()
    {
        object_free(view);
        object_free(patcher);
    }
    t_object *patcher = nullptr;
    editorsupport::RecordingView *view = nullptr;
    std::vector<t_jbox *> boxes;
};

// The mouse over the inlet row of a box in the middle of the grid.
constexpr double k_x = 25 * 60 + 3, k_y = 20 * 30 + 1;

void BM_HitTestEveryBox(benchmark::State &state)
{
    Patcher p;
    for (auto _ : state) {
        long hits = 0;
        for (t_jbox *b : p.boxes) {
            long code = 0;
            jbox_hittest(b, &p.view->ob, 0, &code, nullptr, k_x, k_y);
            hits += code != 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(p.boxes.size()));
}
BENCHMARK(BM_HitTestEveryBox);

void BM_IntersectsPointEveryBox(benchmark::State &state)
{
    Patcher p;
    t_symbol *patching = gensym("patching_rect");
    t_pt pt{k_x, k_y};
    for (auto _ : state) {
        long hits = 0;
        for (t_jbox *b : p.boxes)
            hits += jbox_intersectspt(b, patching, &pt);
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(p.boxes.size()));
}
BENCHMARK(BM_IntersectsPointEveryBox);

} // namespace
