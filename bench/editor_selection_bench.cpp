// The canvas's selection and zoom on large patchers: selecting every box
// of 20,000 and of 2,000 (the time per box should hardly grow), and the
// zoom walk over the components of 5,000 and of 500 boxes.
#include <benchmark/benchmark.h>

#include "editor_canvas_fixture.h"
#include "vyl/jbox.h"

namespace {

using vyl::editor::SelectableComponent;

// A patcher of n boxes in rows, shown by a canvas, and every box component.
struct Canvas : benchcanvas::Canvas {
    explicit Canvas(int n) : benchcanvas::Canvas(n, false)
    {
        for (t_object *box = jpatcher_get_firstobject(patcher); box; box = jbox_get_nextobject(box))
            everything.add(canvas->boxComponentFromBox(box));
    }
    juce::Array<SelectableComponent *> everything;
};

void BM_SelectAll(benchmark::State &state)
{
    Canvas c(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        c.canvas->getSelectedBoxSet().setSelectedComponents(c.everything);
        state.PauseTiming();
        c.canvas->getSelectedBoxSet().deselectAll();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SelectAll)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_ZoomWalk(benchmark::State &state)
{
    Canvas c(static_cast<int>(state.range(0)));
    double zoom = 1.0;
    for (auto _ : state) {
        zoom = zoom == 1.0 ? 2.0 : 1.0;
        c.canvas->getZoomController()->ZoomTo(zoom);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ZoomWalk)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
