// The patcher's geometry queries at scale, side by side in one run: the
// hit test (on a box and in empty space) and the span of all boxes on
// 1,000 and on 10,000 boxes (the larger should cost at most twelve times
// the smaller), and routing a
// cord across a 1920 by 1080 canvas of 200 boxes, reported as the
// fraction of its 1,500 ms budget it takes (at most 0.1).
#include <benchmark/benchmark.h>

#include <vector>

#include "recording_view.h"
#include "test_boxes.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace {

struct Patcher {
    explicit Patcher(int count, int columns, double dx, double dy)
    {
        static bool started = [] {
            jpatcher_api_init();
            editorsupport::test_boxes_init();
            return true;
        }();
        (void)started;
        patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        view = editorsupport::recording_view_new(patcher);
        for (int k = 0; k < count; ++k)
            boxes.push_back(
                editorsupport::make_test_box(patcher, "tui", (k % columns) * dx, (k / columns) * dy, 40, 20));
    }
    ~Patcher()
    {
        object_free(view);
        object_free(patcher);
    }
    t_object *patcher = nullptr;
    editorsupport::RecordingView *view = nullptr;
    std::vector<t_object *> boxes;
};

// Hit-tests the middle row of the grid at x within a column of 60 (a box
// is 40 wide).
void hit_test_at(benchmark::State &state, double x_in_column)
{
    Patcher p(static_cast<int>(state.range(0)), 100, 60, 30);
    const double x = 50 * 60 + x_in_column, y = (state.range(0) / 200) * 30 + 10;
    for (auto _ : state) {
        long part = 0, extra = 0;
        t_object *box = nullptr;
        jpatcher_hittest(p.patcher, &p.view->ob, &part, &box, &extra, x, y);
        benchmark::DoNotOptimize(box);
    }
}

void BM_HitTest(benchmark::State &state)
{
    hit_test_at(state, 20); // inside the content of a box
}
BENCHMARK(BM_HitTest)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_HitTestMiss(benchmark::State &state)
{
    hit_test_at(state, 50); // in the gap between two boxes: no box is hit
}
BENCHMARK(BM_HitTestMiss)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_BoxSpan(benchmark::State &state)
{
    Patcher p(static_cast<int>(state.range(0)), 100, 60, 30);
    for (auto _ : state) {
        t_rect r = {0, 0, 0, 0};
        jpatcher_boxspan(p.patcher, &p.view->ob, 0, nullptr, &r);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_BoxSpan)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_RouteAcrossTheCanvas(benchmark::State &state)
{
    // 20 by 10 boxes spread over 1920 by 1080.
    Patcher p(200, 20, 96, 108);
    jpatcher_connectobj(p.patcher, p.boxes.front(), 0, p.boxes.back(), 0, 0, nullptr, 0);
    t_object *line = jpatcher_getpatchline(p.patcher, p.boxes.front(), 0, p.boxes.back(), 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(jpatchline_route(line));
    // Seconds per route over the 1.5 s budget.
    state.counters["budget_fraction"] =
        benchmark::Counter(1.5, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RouteAcrossTheCanvas)->Unit(benchmark::kMillisecond);

} // namespace
