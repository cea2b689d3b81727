// The canvas's mouse on large patchers: one step of a rubber band over a
// grid of 5,000 and of 500 boxes (the time per box should hardly grow: the
// selection changes by what the step adds), and a move over the empty
// canvas among 5,000 and 500 cords (each cord's bounds are tested before
// its path, so the time should grow far less than the number of cords).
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

} // namespace
