// The canvas's selection and zoom on large patchers: selecting every box
// of 20,000 and of 2,000 (the time per box should hardly grow), and the
// zoom walk over the components of 5,000 and of 500 boxes.
#include <benchmark/benchmark.h>

#include <memory>

#include "patcher_component.h"
#include "recording_view.h"
#include "test_boxes.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace {

using vyl::editor::PatcherComponent;
using vyl::editor::SelectableComponent;

// A patcher of n boxes in a grid, shown by a canvas through the fake view.
struct Canvas {
    explicit Canvas(int n)
    {
        static bool started = [] {
            jpatcher_api_init();
            editorsupport::test_boxes_init();
            juce::MessageManager::getInstance();
            return true;
        }();
        (void)started;
        patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        view = editorsupport::recording_view_new(patcher);
        canvas = std::make_unique<PatcherComponent>(patcher, &view->ob);
        PatcherComponent *c = canvas.get();
        *view->forward = [c](t_symbol *kind, t_symbol *event, t_object *object) {
            if (kind == gensym("box") && event == gensym("newobject"))
                c->boxnotify_newobject(object);
            else if (kind == gensym("box") && event == gensym("free"))
                c->boxnotify_free(object);
        };
        canvas->setSize(800, 600);
        for (int k = 0; k < n; ++k) {
            t_object *box = editorsupport::make_test_box(patcher, "tui", (k % 100) * 60, (k / 100) * 30, 40, 20);
            everything.add(canvas->boxComponentFromBox(box));
        }
    }
    ~Canvas()
    {
        canvas->getSelectedBoxSet().deselectAll();
        canvas.reset();
        object_free(view);
        object_free(patcher);
    }

    t_object *patcher = nullptr;
    editorsupport::RecordingView *view = nullptr;
    std::unique_ptr<PatcherComponent> canvas;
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
