// A 1920 by 1080 view of 1,000 boxes painted: with every box's
// background and frame layers valid against with every layer invalidated
// first, side by side (the first should cost at most half the second).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "patcher_component.h"
#include "recording_view.h"
#include "test_boxes.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jbox_paint.h"

namespace {

using vyl::editor::PatcherComponent;

struct Boxes {
    Boxes()
    {
        // Each benchmark run builds its own Boxes, but this setup must happen once per process,
        // which the static ensures.
        static bool started = [] {
            jpatcher_api_init();
            juce::MessageManager::getInstance();
            editorsupport::test_boxes_init();
            return true;
        }();
        (void)started;
        patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        view = editorsupport::recording_view_new(patcher);
        canvas = std::make_unique<PatcherComponent>(patcher, &view->ob);
        *view->forward = [this](t_symbol *kind, t_symbol *event, t_object *object) {
            // Installed before any box is made: this notice is what gives each new box its
            // component, and paint() looks that component up for every box.
            if (std::string(kind->s_name) == "box" && std::string(event->s_name) == "newobject")
                canvas->boxnotify_newobject(object);
        };
        canvas->setSize(1920, 1080);
        canvas->initBoundsAndVisibility();
        // Lays out 40 columns by 25 rows at a pitch of 48 by 42. Box 999 falls in column 39, row
        // 24, with its corner at 1882, 1018, so every box starts inside the view.
        for (int k = 0; k < 1000; ++k)
            editorsupport::make_test_box(patcher, "tin", 10 + 48 * (k % 40), 10 + 42 * (k / 40), 40, 20);
        // Painting once here, outside the timed loops, means the valid-layers benchmark starts
        // with its layers already drawn.
        paint();
    }
    ~Boxes()
    {
        // The canvas was given both the patcher and the view, so it goes first, and the view goes
        // before the patcher it was made for.
        canvas.reset();
        object_free(view);
        object_free(patcher);
    }
    /* Each box's component where the view shows it: the canvas's own
       layers, caches and background would hide what the boxes cost. */
    void paint()
    {
        juce::Graphics g(image);
        juce::Component *layer = canvas->getBoxLayer();
        // The canvas's origin in the layer's coordinates. Subtracting it turns a box's position in
        // the layer into one in the view: with a corner of 100, 50, a component at 148, 92 is
        // drawn at 48, 42.
        juce::Point<int> corner = layer->getLocalPoint(canvas.get(), juce::Point<int>());
        for (t_object *box = jpatcher_get_firstobject(patcher); box; box = jbox_get_nextobject(box)) {
            juce::Component *c = canvas->boxComponentFromBox(box);
            // Restores the origin after each box; without it the offsets would add up from one box
            // to the next.
            juce::Graphics::ScopedSaveState state(g);
            g.setOrigin(c->getPosition() - corner);
            c->paintEntireComponent(g, false);
        }
    }

    t_object *patcher = nullptr;
    editorsupport::RecordingView *view = nullptr;
    std::unique_ptr<PatcherComponent> canvas;
    juce::Image image{juce::Image::ARGB, 1920, 1080, true};
};

void BM_PaintWithValidLayers(benchmark::State &state)
{
    Boxes b;
    for (auto _ : state)
        b.paint();
}
BENCHMARK(BM_PaintWithValidLayers)->Unit(benchmark::kMillisecond);

void BM_PaintWithEveryLayerInvalidated(benchmark::State &state)
{
    Boxes b;
    for (auto _ : state) {
        // The walk over the boxes is timed along with the painting, so the result includes the
        // cost of invalidating.
        for (t_object *box = jpatcher_get_firstobject(b.patcher); box; box = jbox_get_nextobject(box))
            jbox_invalidate_layer(box, &b.view->ob, nullptr);
        b.paint();
    }
}
BENCHMARK(BM_PaintWithEveryLayerInvalidated)->Unit(benchmark::kMillisecond);

} // namespace
