// What the canvas tests share: a patcher watched by the fake view, a canvas
// of 600 by 400 pixels made for them as the patcher view will make it, the
// view's box and line events handed to the canvas's handlers, and a
// recording client attached to the view.
#ifndef VYL_TESTS_EDITOR_CANVAS_FIXTURES_H
#define VYL_TESTS_EDITOR_CANVAS_FIXTURES_H

#include <memory>
#include <string>
#include <vector>

#include "patcher_component.h"
#include "patcher_fixtures.h"
#include "recording_objects.h"
#include "recording_view.h"
#include "test_boxes.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/loader.h"

namespace canvastest {

using vyl::editor::BoxComponent;
using vyl::editor::PatcherComponent;
using vyl::editor::PatchlineComponent;

// The view's events as the patcher view hands them to its canvas.
inline void forward(PatcherComponent *canvas, t_symbol *kind, t_symbol *event, t_object *object)
{
    std::string k = kind->s_name, e = event->s_name;
    if (k == "box") {
        if (e == "newobject")
            canvas->boxnotify_newobject(object);
        else if (e == "free")
            canvas->boxnotify_free(object);
        else if (e == "patching_rect" || e == "presentation_rect")
            canvas->boxnotify_rect(object);
        else if (e == "hidden")
            canvas->boxnotify_hidden(object);
        else if (e == "background")
            canvas->boxnotify_background(object);
    } else if (k == "line") {
        if (e == "newobject")
            canvas->linenotify_newobject(object);
        else if (e == "free")
            canvas->linenotify_free(object);
        else if (e == "hidden")
            canvas->linenotify_hidden(object);
        else if (e == "linechanged")
            canvas->linenotify_linechanged(object);
    }
}

// The interface colours a box's frame is painted in, where the
// interface file has not given them: distinct, so that a test sees which
// one was used.
inline void define_frame_colors()
{
    struct Named {
        const char *id;
        t_jrgba on, off;
    };
    static const Named colors[] = {
        {"patcher_outlet", {0.8, 0.1, 0.1, 1}, {0.5, 0, 0, 1}},
        {"patcher_hot_inlet", {0.1, 0.7, 0.1, 1}, {0, 0.4, 0.6, 1}},
        {"patcher_cool_inlet", {0.1, 0.2, 0.9, 1}, {0.3, 0, 0.5, 1}},
        {"patcher_io_unconnected", {0.5, 0.5, 0.5, 1}, {0.4, 0.4, 0.4, 1}},
        {"toolbar_background_active", {0.95, 0.95, 0.8, 1}, {0.9, 0.9, 0.9, 1}},
        {"patcher_box_selection", {0.27, 0.49, 0.86, 1}, {0.2, 0.4, 0.8, 1}},
        {"presentation_frame", {0.9, 0.6, 0.1, 1}, {0.8, 0.5, 0.1, 1}},
    };
    jcolor_initclass();
    for (const Named &c : colors)
        if (!jcolor_lookup(gensym(c.id)))
            jcolor_new(gensym(c.id), &c.on, &c.off, 0, c.id, "Patcher");
}

class CanvasTest : public patchertest::PatcherTest {
protected:
    static void SetUpTestSuite()
    {
        patchertest::PatcherTest::SetUpTestSuite();
        vylapp_initclass(); // the application object, which holds the preferences
    }
    void SetUp() override
    {
        patchertest::PatcherTest::SetUp();
        editorsupport::test_boxes_init();
        editorsupport::heard_messages().clear();
        view = editorsupport::recording_view_new(patcher);
        canvas = std::make_unique<PatcherComponent>(patcher, &view->ob);
        *view->forward = [this](t_symbol *kind, t_symbol *event, t_object *object) {
            forward(canvas.get(), kind, event, object);
        };
        canvas->setSize(600, 400);
        canvas->initBoundsAndVisibility();
        client = editorsupport::recording_client_new(&view->ob);
    }
    void TearDown() override
    {
        object_free(client);
        canvas.reset();
        object_free(view);
        patchertest::PatcherTest::TearDown();
    }

    t_object *box(const char *vylclass, double x, double y, double w = 40, double h = 20)
    {
        return editorsupport::make_test_box(patcher, vylclass, x, y, w, h);
    }
    BoxComponent *component(t_object *b) const { return canvas->boxComponentFromBox(b); }
    t_object *connect(t_object *from, long outlet, t_object *to, long inlet)
    {
        jpatcher_connectobj(patcher, from, outlet, to, inlet, 0, nullptr, 0);
        return jpatcher_getpatchline(patcher, from, outlet, to, inlet);
    }
    void set_mode(bool locked, bool presentation)
    {
        view->locked = locked;
        view->presentation = presentation;
        canvas->updateVisibilityOfContent(false);
    }
    std::vector<std::string> &heard() { return *client->heard; }
    long count_heard(const std::string &what) const
    {
        long n = 0;
        for (const std::string &s : *client->heard)
            n += s == what;
        return n;
    }

    editorsupport::RecordingView *view = nullptr;
    editorsupport::RecordingClient *client = nullptr;
    std::unique_ptr<PatcherComponent> canvas;
};

} // namespace canvastest

#endif
