// The canvas's mouse on large patchers: one step of a rubber band over a
// grid of 5,000 and of 500 boxes (the time per box should hardly grow: the
// selection changes by what the step adds), and a move over the empty
// canvas among 5,000 and 500 cords (each cord's bounds are tested before
// its path, so the time should grow far less than the number of cords);
// and 500 selected boxes dragged by one of them, a step at a time and as
// whole gestures from press to release.
#include <benchmark/benchmark.h>

#include "editor_canvas_fixture.h"

namespace {

using benchcanvas::Canvas;

// One drag step that grows the band by one row of boxes.
void BM_RubberBandStep(benchmark::State &state)
{
    Canvas c(static_cast<int>(state.range(0)), false);
    c.canvas->mouseDown(c.at(-5, -5, true));
    bool grown = false;
    for (auto _ : state) {
        grown = !grown;
        c.canvas->mouseDrag(c.at(1000, grown ? 95 : 55, true));
    }
    c.canvas->mouseUp(c.at(1000, 55, true));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RubberBandStep)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The pointer moving over the empty gap between two rows of boxes and
// their cords.
void BM_MoveAmongCords(benchmark::State &state)
{
    Canvas c(static_cast<int>(state.range(0) * 100 / 99), true);
    double y = 30;
    for (auto _ : state) {
        y = y == 30 ? 31 : 30;
        c.canvas->mouseMove(c.at(310, y, false));
    }
}
BENCHMARK(BM_MoveAmongCords)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Every box of the patcher selected, the first one pressed at its middle
// (boxes the editor moves: no interaction of their own).
struct SelectedDrag {
    explicit SelectedDrag(int n) : c(n, false, "tin")
    {
        c.canvas->selectWithin(true, false, nullptr, false);
        box = c.canvas->boxComponentFromBox(c.boxes.front());
    }
    void press()
    {
        box->mouseDown(c.on(box, start, start, true));
    }
    void step(double dx, double dy)
    {
        box->mouseDrag(c.on(box, {start.x + dx, start.y + dy}, start, true));
    }
    void release(double dx, double dy)
    {
        box->mouseUp(c.on(box, {start.x + dx, start.y + dy}, start, false));
    }
    Canvas c;
    vyl::editor::BoxComponent *box = nullptr;
    t_pt start{20, 10};
};

// One drag step of the selection: every box moves.
void BM_DragSelectedBoxesStep(benchmark::State &state)
{
    SelectedDrag d(static_cast<int>(state.range(0)));
    d.press();
    d.step(20, 12);
    if (!d.c.canvas->getGestures().boxMove.isMoving() || d.c.canvas->boxselectcount() != state.range(0)) {
        state.SkipWithError("the drag moves not every box");
        return;
    }
    bool far = false;
    for (auto _ : state) {
        far = !far;
        d.step(far ? 20 : 10, far ? 12 : 6);
    }
    d.release(10, 6);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DragSelectedBoxesStep)->Arg(500)->Unit(benchmark::kMicrosecond);

// A whole drag: the press, ten steps and the release that ends the move
// (and its undo step); each gesture takes the boxes back where they were.
void BM_DragSelectedBoxesGesture(benchmark::State &state)
{
    SelectedDrag d(static_cast<int>(state.range(0)));
    double sign = 1;
    for (auto _ : state) {
        d.press();
        for (int k = 1; k <= 10; ++k)
            d.step(sign * 3 * k, sign * 2 * k);
        d.release(sign * 30, sign * 20);
        d.start = {d.start.x + sign * 30, d.start.y + sign * 20};
        sign = -sign;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DragSelectedBoxesGesture)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace
