// The patcher view's canvas services: coordinates with missing outs, a
// box's image leaving zoom, scroll and selection as they were, and the
// mouse listeners: messages in canvas coordinates whatever the zoom and
// scroll, a follower without "mousewheel" hearing the rest, removal of one
// follower of two, a view freed with followers still registered, and the
// covers and the drop-target marker the view's messages put on its canvas;
// a lesson's "audiomute" through the window's mixer owner.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "mouse_client.h"
#include "view_fixtures.h"
#include "vyl/attr_attr.h"
#include "vyl/attribute.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_image.h"
#include "vyl/internal/linklist.h"
#include "vyl/parameter.h"
#include "vyl/patcherview.h"

namespace {

using namespace viewtest;
using editorsupport::MouseClient;
using vyl::editor::BoxComponent;
using vyl::editor::PatcherComponent;

class PatcherviewServices : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        editorsupport::mouse_client_init();
    }
    static t_atom_long add(t_object *view, MouseClient *client)
    {
        return reinterpret_cast<t_ptr_int>(object_method(view, gensym("addmouselistener"), client));
    }
    static t_atom_long remove(t_object *view, void *client)
    {
        return reinterpret_cast<t_ptr_int>(object_method(view, gensym("removemouselistener"), client));
    }
    // The view's k-th follower record, as the toolkit sees it.
    static juce::MouseListener *listener(t_object *view, long k)
    {
        return static_cast<juce::MouseListener *>(linklist_getindex(rec(view)->mouselisteners, k));
    }
    static juce::MouseEvent event_on(juce::Component *c, float x, float y, juce::ModifierKeys mods)
    {
        const juce::Point<float> p(x, y);
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, c, c, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
    }
    static void free_client(MouseClient *c)
    {
        object_free(c);
    }
};

TEST_F(PatcherviewServices, ScreenToCanvasWithNoOutsWritesNothing)
{
    t_object *view = bare_view();
    object_method(view, gensym("screentocanvas"), reinterpret_cast<void *>(10), reinterpret_cast<void *>(20), nullptr,
                  nullptr);
    double cx = -1, cy = -1;
    object_method(view, gensym("screentocanvas"), reinterpret_cast<void *>(10), reinterpret_cast<void *>(20), &cx,
                  nullptr);
    EXPECT_NE(-1, cx);
    EXPECT_EQ(-1, cy);
    object_free(view);
}

// The flat conversions hand the view's methods their own types: a canvas
// point comes back in whole screen pixels and goes back to the point.
TEST_F(PatcherviewServices, TheFlatConversionsRoundTripThroughTheView)
{
    t_object *view = bare_view();
    PatcherComponent *canvas = rec(view)->patchercomponent;
    canvas->setSize(200, 150);
    int mx = 0, my = 0;
    canvas->canvasToScreen(30, 40, mx, my);
    double sx = -1, sy = -1;
    ASSERT_EQ(patcherview_canvas_to_screen(view, 30.4, 39.6, &sx, &sy), KERNEL_ERR_NONE);
    EXPECT_EQ(sx, double(mx));
    EXPECT_EQ(sy, double(my));
    double cx = -1, cy = -1;
    ASSERT_EQ(patcherview_screen_to_canvas(view, sx, sy, &cx, &cy), KERNEL_ERR_NONE);
    EXPECT_NEAR(cx, 30, 1e-9);
    EXPECT_NEAR(cy, 40, 1e-9);
    EXPECT_EQ(patcherview_canvas_to_screen(nullptr, 1, 2, &sx, &sy), KERNEL_ERR_GENERIC);
    object_free(view);
}

TEST_F(PatcherviewServices, ABoxImageLeavesZoomScrollAndSelectionAsTheyWere)
{
    t_object *a = box("tui", 200, 150, 40, 20);
    t_object *b = box("tui", 300, 150, 40, 20);
    t_object *view = bare_view();
    PatcherComponent *canvas = rec(view)->patchercomponent;
    canvas->setSize(200, 150);
    canvas->ZoomTo(1.5, false, t_pt{0, 0});
    canvas->getViewport()->setViewPosition(30, 10);
    const int sx = canvas->getViewport()->getViewPositionX(), sy = canvas->getViewport()->getViewPositionY();
    for (bool withSelection : {false, true}) {
        SCOPED_TRACE(withSelection ? "b selected" : "nothing selected");
        t_atom selected = obj_atom(b);
        canvas->setSelectedBoxes(withSelection ? 1 : 0, &selected);
        t_rect r = {0, 0, 40, 20};
        auto *image = static_cast<t_jsurface *>(object_method(view, gensym("getboximage"), a, &r));
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(160, jgraphics_image_surface_get_width(image));
        EXPECT_EQ(80, jgraphics_image_surface_get_height(image));
        jgraphics_surface_destroy(image);
        EXPECT_DOUBLE_EQ(1.5, canvas->getZoomFactor());
        EXPECT_EQ(sx, canvas->getViewport()->getViewPositionX());
        EXPECT_EQ(sy, canvas->getViewport()->getViewPositionY());
        EXPECT_EQ(withSelection ? 1 : 0, canvas->getSelectedBoxSet().getNumSelected());
    }
    // A box this canvas has no component for: no image, nothing changed.
    t_object *elsewhere = new_patcher();
    t_object *stranger = editorsupport::make_test_box(elsewhere, "tui", 10, 10, 40, 20);
    t_rect r = {0, 0, 40, 20};
    EXPECT_EQ(nullptr, object_method(view, gensym("getboximage"), stranger, &r));
    EXPECT_DOUBLE_EQ(1.5, canvas->getZoomFactor());
    EXPECT_EQ(sx, canvas->getViewport()->getViewPositionX());
    object_free(view);
    object_free(elsewhere);
}

TEST_F(PatcherviewServices, AClickOnAZoomedScrolledBoxArrivesInCanvasCoordinates)
{
    t_object *a = box("tui", 100, 60, 40, 20);
    t_object *view = bare_view();
    PatcherComponent *canvas = rec(view)->patchercomponent;
    canvas->setSize(150, 100);
    canvas->ZoomTo(2.0, false, t_pt{0, 0});
    canvas->getViewport()->setViewPosition(40, 20);
    MouseClient *follower = editorsupport::mouse_client_new(false);
    ASSERT_EQ(0, add(view, follower));
    BoxComponent *component = canvas->boxComponentFromBox(a);
    ASSERT_NE(nullptr, component);
    // 24 and 19 pixels into the component, whose corner is the box's
    // corner less the margin of 7: at 200 % that is 12 and 9.5 units.
    const juce::ModifierKeys mods(juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier);
    juce::MouseListener *l = listener(view, 0);
    l->mouseDown(event_on(component, 24, 19, mods));
    l->mouseWheelMove(event_on(component, 24, 19, mods), juce::MouseWheelDetails{0.0f, 0.5f, false, false, false});
    l->mouseUp(event_on(component, 24, 19, mods));
    ASSERT_EQ(2u, follower->heard->size()); // no wheel method: no wheel message
    const editorsupport::MouseHeard &down = follower->heard->at(0);
    EXPECT_EQ("mousedown", down.selector);
    EXPECT_EQ(view, down.view);
    EXPECT_NEAR(93 + 12.0, down.x, 1e-9);
    EXPECT_NEAR(53 + 9.5, down.y, 1e-9);
    EXPECT_NE(0, down.modifiers & 2); // shift
    EXPECT_EQ("mouseup", follower->heard->at(1).selector);
    object_free(view); // the follower's record goes before the canvas
    free_client(follower);
}

TEST_F(PatcherviewServices, RemovingOneFollowerKeepsTheOther)
{
    t_object *view = bare_view();
    MouseClient *first = editorsupport::mouse_client_new(true);
    MouseClient *second = editorsupport::mouse_client_new(true);
    EXPECT_EQ(-1, remove(view, first)); // no list yet
    ASSERT_EQ(0, add(view, first));
    ASSERT_EQ(0, add(view, second));
    int stranger = 0;
    EXPECT_EQ(-1, remove(view, &stranger));
    EXPECT_EQ(2, linklist_getsize(rec(view)->mouselisteners));
    EXPECT_EQ(0, remove(view, first));
    ASSERT_EQ(1, linklist_getsize(rec(view)->mouselisteners));
    PatcherComponent *canvas = rec(view)->patchercomponent;
    listener(view, 0)->mouseWheelMove(event_on(canvas, 5, 5, {}),
                                      juce::MouseWheelDetails{0.0f, 0.25f, false, false, false});
    EXPECT_TRUE(first->heard->empty());
    ASSERT_EQ(1u, second->heard->size());
    EXPECT_EQ("mousewheel", second->heard->at(0).selector);
    EXPECT_DOUBLE_EQ(0.25, second->heard->at(0).wheely);
    EXPECT_EQ(-1, remove(view, first));
    object_free(view);
    free_client(first);
    free_client(second);
}

TEST_F(PatcherviewServices, TheViewsMessagesShowAndHideTheCanvasCovers)
{
    t_object *view = bare_view();
    PatcherComponent *canvas = rec(view)->patchercomponent;
    auto send = [view](const char *name, t_atom_long a = 0, t_atom_long b = 0) {
        object_method(view, gensym(name), reinterpret_cast<void *>(a), reinterpret_cast<void *>(b));
    };
    struct Step {
        const char *message;
        t_atom_long a, b;
        bool disabled, frozen;
    } steps[] = {
        {"disableui", 1, 0, true, false},   {"devicestate", 2, 1, true, true}, {"devicestate", 1, 0, true, true},
        {"devicestate", 2, 0, true, false}, {"disableui", 0, 0, false, false},
    };
    for (const Step &s : steps) {
        send(s.message, s.a, s.b);
        EXPECT_EQ(s.disabled, canvas->getDisabledScreen()->isVisible()) << s.message << " " << s.a << " " << s.b;
        EXPECT_EQ(s.frozen, canvas->getFrozenScreen()->isVisible()) << s.message << " " << s.a << " " << s.b;
    }
    PatcherComponent::s_hostpalettecolor = sorn_default_color_rgba;
    send("colors_changed");
    PatcherComponent::s_hostpalettecolor = nullptr;
    EXPECT_EQ(juce::Colour(79, 163, 252).withAlpha(100 / 255.0f), canvas->getFrozenScreen()->getColour());
    object_free(view);
}

TEST_F(PatcherviewServices, TheDropTargetMarkerIsOneAndPulses)
{
    t_object *view = bare_view();
    PatcherComponent *canvas = rec(view)->patchercomponent;
    auto showtarget = [view](t_atom_long flag, t_atom_long x, t_atom_long y) {
        object_method(view, gensym("showtarget"), reinterpret_cast<void *>(flag), reinterpret_cast<void *>(x),
                      reinterpret_cast<void *>(y));
    };
    auto markers = [canvas] {
        int n = 0;
        auto *layer = canvas->getToolsLayer();
        for (int k = 0; k < layer->getNumChildComponents(); ++k)
            n += dynamic_cast<vyl::editor::PaletteTargetComponent *>(layer->getChildComponent(k)) != nullptr;
        return n;
    };
    showtarget(1, 10, 10);
    showtarget(1, 40, 30);
    EXPECT_EQ(1, markers());
    auto *marker = canvas->getPaletteTarget();
    ASSERT_NE(nullptr, marker);
    double x = 0, y = 0, w = 0, h = 0;
    marker->getBoundsCanvasRelative(x, y, w, h);
    EXPECT_EQ(40, x);
    EXPECT_EQ(30, y);
    EXPECT_EQ(20, w);
    EXPECT_EQ(20, h);
    // Up by a tenth each beat, turning above 0.7 and below 0.3.
    const double expected[] = {0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.3};
    for (double e : expected) {
        marker->timerCallback();
        EXPECT_NEAR(e, marker->getPulseAlpha(), 1e-9);
    }
    showtarget(0, 0, 0);
    EXPECT_EQ(nullptr, canvas->getPaletteTarget());
    EXPECT_EQ(0, markers());
    object_free(view);
}

// The toolbars hold no items, so every command's item bounds are empty
// and the side of the bar is left as the caller set it, with a frame or
// without one.  The canvas forms convert the empty rectangle, which keeps
// no extent.
TEST_F(PatcherviewServices, ToolbarItemBoundsAreEmptyWithoutAnItem)
{
    t_object *views[] = {bare_view(), recorded_view()};
    const char *withBar[] = {"gettoolbaritemscreenboundsandbar", "gettoolbaritemcanvasboundsandbar"};
    const char *withoutBar[] = {"gettoolbaritemscreenbounds", "gettoolbaritemcanvasbounds"};
    for (t_object *view : views) {
        for (const char *message : withBar) {
            t_rect rect{5, 6, 7, 8};
            t_atom_long bar = 9;
            object_method(view, gensym(message), gensym("lock"), &rect, &bar);
            EXPECT_EQ(rect.width, 0) << message;
            EXPECT_EQ(rect.height, 0) << message;
            EXPECT_EQ(bar, 9) << message;
        }
        for (const char *message : withoutBar) {
            t_rect rect{5, 6, 7, 8};
            object_method(view, gensym(message), gensym("lock"), &rect);
            EXPECT_EQ(rect.width, 0) << message;
            EXPECT_EQ(rect.height, 0) << message;
        }
        t_rect screen{5, 6, 7, 8};
        object_method(view, gensym("gettoolbaritemscreenbounds"), gensym("lock"), &screen);
        EXPECT_EQ(screen.x, 0);
        EXPECT_EQ(screen.y, 0);
        object_method(view, gensym("gettoolbaritemscreenbounds"), gensym("lock"), nullptr); // no out: nothing
        object_free(view);
    }
}

// The audio engine's mixer owner, as far as the view asks: "started" and
// the "audiopower" command, which records each switch.
struct AudioMixerStandIn {
    t_object ob;
    t_atom_long started;
    int switches;
};

void *audiomixer_power(AudioMixerStandIn *x, t_symbol *, void *on, void *, void *)
{
    x->started = reinterpret_cast<t_ptr_int>(on);
    ++x->switches;
    return nullptr;
}

AudioMixerStandIn *audiomixer_new()
{
    static t_class *c = [] {
        t_class *k = class_new("audiomute_mixer_standin", nullptr, nullptr, sizeof(AudioMixerStandIn), nullptr, 0);
        class_addcommand(k, as_method(audiomixer_power), nullptr, nullptr, "audiopower");
        class_addattr(k, attr_offset_new("started", gensym("long"), 0, nullptr, nullptr,
                                         static_cast<long>(offsetof(AudioMixerStandIn, started))));
        class_register(gensym("nobox"), k);
        return k;
    }();
    auto *x = static_cast<AudioMixerStandIn *>(object_alloc(c));
    x->started = 0;
    x->switches = 0;
    return x;
}

// Each row: audio running before, the mutes sent in turn, audio after, and
// how many times the power was switched.
TEST_F(PatcherviewServices, AudioMuteStopsRunningAudioAndRestartsOnlyWhatItStopped)
{
    struct MuteCase {
        bool started;
        std::vector<long> mutes;
        bool after;
        int switches;
    } cases[] = {
        {true, {1}, false, 1},
        {true, {1, 0}, true, 2},
        {true, {1, 1, 0}, true, 2},
        {false, {1, 0}, false, 0}, // never starts sound that was off
        {true, {0}, true, 0},
    };
    t_object *view = bare_view();
    object_method(view, gensym("audiomute"), reinterpret_cast<void *>(1)); // no mixer owner: nothing happens
    for (const MuteCase &c : cases) {
        AudioMixerStandIn *mixer = audiomixer_new();
        mixer->started = c.started;
        object_obex_store(patcher, gensym("mixerpatcherowner"), &mixer->ob);
        for (long mute : c.mutes)
            object_method(view, gensym("audiomute"), reinterpret_cast<void *>(mute));
        EXPECT_EQ(mixer->started != 0, c.after) << c.started << " " << c.mutes.size();
        EXPECT_EQ(mixer->switches, c.switches) << c.started << " " << c.mutes.size();
        object_method(view, gensym("audiomute"), reinterpret_cast<void *>(0)); // the next row starts unmuted
    }
    object_obex_store(patcher, gensym("mixerpatcherowner"), nullptr); // the obex frees what it holds
    object_free(view);
}

} // namespace
