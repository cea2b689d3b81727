// The canvas's snapping while boxes are dragged: one drag step of 500
// selected boxes with snapping to objects on, among 1,000 and among 2,000
// boxes.  The step looks among every box of the patcher for edges that
// line up, so it grows with the patcher, but by no more than the patcher
// grows (the 500 boxes moved cost the same in both).
#include <benchmark/benchmark.h>

#include "editor_canvas_fixture.h"

namespace {

using benchcanvas::Canvas;

void BM_DragStepWithObjectSnapping(benchmark::State &state)
{
    Canvas c(static_cast<int>(state.range(0)), false, "tin");
    c.view->snaptoobjects = 1;
    c.view->visiblecanvasrect = {0, 0, 6000, 1000};
    constexpr int moved = 500;
    for (int k = 0; k < moved; ++k)
        c.canvas->getSelectedBoxSet().addToSelection(c.canvas->boxComponentFromBox(c.boxes[k]));
    vyl::editor::BoxComponent *box = c.canvas->boxComponentFromBox(c.boxes.front());
    const t_pt start{20, 10};
    box->mouseDown(c.on(box, start, start, true));
    box->mouseDrag(c.on(box, {start.x + 21, start.y + 13}, start, true));
    if (!c.canvas->getGestures().boxMove.isMoving() || c.canvas->boxselectcount() != moved) {
        state.SkipWithError("the drag moves not the 500 boxes");
        return;
    }
    bool far = false;
    for (auto _ : state) {
        far = !far;
        box->mouseDrag(c.on(box, {start.x + (far ? 21 : 11), start.y + (far ? 13 : 7)}, start, true));
    }
    box->mouseUp(c.on(box, {start.x + 11, start.y + 7}, start, false));
    state.SetItemsProcessed(state.iterations() * moved);
}
BENCHMARK(BM_DragStepWithObjectSnapping)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace
