// Pasting a chain of connected boxes as one edit, undoing it and redoing
// it, on 2,000 and on 20,000 boxes side by side in one run: the time per
// box ("per_box") at 20,000 should be at most 1.5 times that at 2,000.
#include <benchmark/benchmark.h>

#include "connected_boxes.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace {

void BM_PasteUndoRedo(benchmark::State &state)
{
    static bool started = [] {
        jpatcher_api_init();
        editorsupport::test_boxes_init();
        return true;
    }();
    (void)started;
    const int count = static_cast<int>(state.range(0));
    t_dictionary *copy = benchboxes::connected_boxes(count);
    t_object *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    t_object *controller = jpatcher_get_controller(patcher);
    for (auto _ : state) {
        jpatchercontroller_pastefromdictionary(controller, copy, 0);
        jpatchercontroller_undo(controller);
        jpatchercontroller_redo(controller);
        state.PauseTiming();
        jpatchercontroller_undo(controller);
        state.ResumeTiming();
    }
    state.counters["per_box"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    object_free(patcher);
    object_free(copy);
}
BENCHMARK(BM_PasteUndoRedo)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
