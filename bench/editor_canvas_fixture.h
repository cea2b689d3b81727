// What the editor's canvas benchmarks share: a patcher of boxes in rows
// of 100, shown by a canvas through the editor tests' fake view, and
// synthetic mouse events at canvas points.
#ifndef VYL_BENCH_EDITOR_CANVAS_FIXTURE_H
#define VYL_BENCH_EDITOR_CANVAS_FIXTURE_H

#include <memory>
#include <vector>

#include "patcher_component.h"
#include "recording_view.h"
#include "test_boxes.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace benchcanvas {

using vyl::editor::PatcherComponent;

// A patcher of n boxes of the test kind in rows of 100 (with a cord from
// each box to the next in its row when asked), shown by a canvas through
// the fake view.
struct Canvas {
    Canvas(int n, bool cords, const char *kind = "tui")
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
            else if (kind == gensym("box") && event == gensym("patching_rect"))
                c->boxnotify_rect(object);
            else if (kind == gensym("line") && event == gensym("newobject"))
                c->linenotify_newobject(object);
            else if (kind == gensym("line") && event == gensym("free"))
                c->linenotify_free(object);
        };
        canvas->setSize(800, 600);
        t_object *previous = nullptr;
        for (int k = 0; k < n; ++k) {
            t_object *box = editorsupport::make_test_box(patcher, kind, (k % 100) * 60, (k / 100) * 40, 40, 20);
            if (cords && previous && k % 100 != 0)
                jpatcher_connectobj(patcher, previous, 0, box, 0, 0, nullptr, 0);
            previous = box;
            boxes.push_back(box);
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
        juce::Point<float> p = pixel(canvas->getContentComponent(), {x, y});
        return event(canvas->getContentComponent(), p, p, down, down);
    }
    /* The event at a canvas point relative to component c (a box's), for
       a press at `pressed`: a move away from it is a drag. */
    juce::MouseEvent on(juce::Component *c, t_pt where, t_pt pressed, bool down) const
    {
        bool moved = where.x != pressed.x || where.y != pressed.y;
        return event(c, pixel(c, where), pixel(c, pressed), down, down && moved);
    }
    juce::Point<float> pixel(juce::Component *c, t_pt p) const
    {
        int x = 0, y = 0;
        canvas->canvasToComponentPosition(c, p.x, p.y, x, y);
        return {float(x), float(y)};
    }
    static juce::MouseEvent event(juce::Component *c, juce::Point<float> p, juce::Point<float> press, bool down,
                                  bool dragged)
    {
        juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p,
                                juce::ModifierKeys(down ? juce::ModifierKeys::leftButtonModifier : 0), 1.0f, 0, 0, 0, 0,
                                c, c, now, press, now, 1, dragged);
    }

    t_object *patcher = nullptr;
    std::vector<t_object *> boxes; // in the order made
    editorsupport::RecordingView *view = nullptr;
    std::unique_ptr<PatcherComponent> canvas;
};

} // namespace benchcanvas

#endif
