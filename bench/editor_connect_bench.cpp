// Connecting and moving on large patchers: the search for the inlet a
// dragged cord's loose end would take, per mouse move, among 5,000 and 500
// boxes (the boxes are found by where they lie, so the time should hardly
// grow with the patcher); and one step moving 100 boxes in patchers of
// 5,000 and 500 (the step's work is the moved boxes').
#include <benchmark/benchmark.h>

#include "editor_canvas_fixture.h"
#include "vyl/internal/atom.h"
#include "vyl/jpatcher.h"

namespace {

using benchcanvas::Canvas;

// The loose end of a cord from a box of the first row goes back and forth
// over the boxes of the rows below it.
void BM_ProximityPerMove(benchmark::State &state)
{
    Canvas c(static_cast<int>(state.range(0)), false);
    t_object *source = jpatcher_get_firstobject(c.patcher);
    c.canvas->getGestures().cordMaking.start(source, 0, true);
    c.canvas->mouseHistory = {{130, 175}, {130, 170}, {130, 165}};
    bool there = false;
    for (auto _ : state) {
        there = !there;
        c.canvas->getGestures().cordMaking.follow({there ? 130.0 : 190.0, 175.0});
    }
    c.canvas->getGestures().cordMaking.abandon(true);
}
BENCHMARK(BM_ProximityPerMove)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

// 100 selected boxes moved back and forth by one step.
void BM_MoveStepOf100Boxes(benchmark::State &state)
{
    Canvas c(static_cast<int>(state.range(0)), false);
    int k = 0;
    for (t_object *b = jpatcher_get_firstobject(c.patcher); b && k < 100; b = jbox_get_nextobject(b), ++k)
        c.canvas->getSelectedBoxSet().addToSelection(c.canvas->boxComponentFromBox(b));
    c.canvas->getGestures().boxMove.beginMoveSelectedBoxes(true);
    bool there = false;
    for (auto _ : state) {
        there = !there;
        c.canvas->getGestures().boxMove.moveBoxes(there ? 3 : 0, there ? 2 : 0);
    }
    c.canvas->getGestures().boxMove.endMoveBoxes();
}
BENCHMARK(BM_MoveStepOf100Boxes)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace
