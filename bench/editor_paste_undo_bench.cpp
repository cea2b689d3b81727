// Undoing a paste of a chain of connected boxes into a patcher shown by a
// canvas, 10,000 and 20,000 boxes side by side in one run: the undo of
// the larger paste should take at most 2.3 times that of the smaller.
#include <benchmark/benchmark.h>

#include "connected_boxes.h"
#include "editor_canvas_fixture.h"
#include "vyl/internal/jpatchercontroller.h"

namespace {

void BM_UndoPaste(benchmark::State &state)
{
    benchcanvas::Canvas shown(0, false);
    t_dictionary *copy = benchboxes::connected_boxes(static_cast<int>(state.range(0)));
    t_object *controller = jpatcher_get_controller(shown.patcher);
    jpatchercontroller_setpatcherview(controller, &shown.view->ob);
    for (auto _ : state) {
        state.PauseTiming();
        jpatchercontroller_pastefromdictionary(controller, copy, 0);
        state.ResumeTiming();
        jpatchercontroller_undo(controller);
    }
    jpatchercontroller_setpatcherview(controller, nullptr);
    object_free(copy);
}
BENCHMARK(BM_UndoPaste)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
