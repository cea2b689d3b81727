// The canvas's mouse on large patchers: one step of a rubber band over a
// grid of 5,000 and of 500 boxes (the time per box should hardly grow: the
// selection changes by what the step adds), and a move over the empty
// canvas among 5,000 and 500 cords (each cord's bounds are tested before
// its path, so the time should grow far less than the number of cords).
#include <benchmark/benchmark.h>

#include <memory>

#include "patcher_component.h"
#include "recording_view.h"
#include "test_boxes.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace {

using vyl::editor::PatcherComponent;

// A patcher of n boxes in rows of 100 (with a cord from each box to the
// next in its row when asked), shown by a canvas through the fake view.
struct Canvas {
    Canvas(int n, bool cords)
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
            else if (kind == gensym("line") && event == gensym("newobject"))
                c->linenotify_newobject(object);
            else if (kind == gensym("line") && event == gensym("free"))
                c->linenotify_free(object);
        };
        canvas->setSize(800, 600);
        t_object *previous = nullptr;
        for (int k = 0; k < n; ++k) {
            t_object *box = editorsupport::make_test_box(patcher, "tui", (k % 100) * 60, (k / 100) * 40, 40, 20);
            if (cords && previous && k % 100 != 0)
                jpatcher_connectobj(patcher, previous, 0, box, 0, 0, nullptr, 0);
            previous = box;
        }
        canvas->doUpdateBounds();
    }
    ~Canvas()
    {
        canvas->getSelectedBoxSet().deselectAll();
        canvas.reset();
        object_free(view);
        object_free(patcher);
    }
    juce::MouseEvent at(double x, double y, bool down) const
    {
        int px = 0, py = 0;
        juce::Component *content = canvas->getContentComponent();
        canvas->canvasToComponentPosition(content, x, y, px, py);
        juce::Point<float> p{float(px), float(py)};
        juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p,
                                juce::ModifierKeys(down ? juce::ModifierKeys::leftButtonModifier : 0), 1.0f, 0, 0, 0, 0,
                                content, content, now, p, now, 1, down);
    }

    t_object *patcher = nullptr;
    editorsupport::RecordingView *view = nullptr;
    std::unique_ptr<PatcherComponent> canvas;
};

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
