// A box component's place and painting, painted off screen: its margin at
// each zoom, the object's "paint" with the view's context and its clip,
// the inlets and outlets in their colours, the selection outline, the
// frame and background layers drawn again only after a change, the frame
// drawing boxes of one look share, and the marks of an unlocked view.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "canvas_fixtures.h"
#include "frame_look.h"
#include "vyl/color_attributes.h"
#include "vyl/internal/assist.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/jbox_paint.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_color.h"
#include "vyl/jgraphics_path.h"
#include "vyl/jgraphics_pattern.h"
#include "vyl/jgraphics_draw.h"

namespace {

using namespace canvastest;

// Looks up a named colour as jcolor_getcolor gives it, a pair of which `off` picks the second.
// Both start as opaque black, so the lookup has defined values to write over.
juce::Colour named(const char *name, bool off = false)
{
    t_jrgba on = {0, 0, 0, 1}, other = {0, 0, 0, 1};
    jcolor_getcolor(gensym(name), &on, &other);
    return juce_color_from_jrgba(off ? &other : &on);
}

// Compares channel by channel, alpha included, so a translucent pixel does not pass for an opaque
// one of the same hue. With the default tolerance a channel of 146 accepts 142 to 150. Tests of
// blended or antialiased spots pass 6.
bool near(juce::Colour a, juce::Colour b, int tolerance = 4)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance && std::abs(a.getAlpha() - b.getAlpha()) <= tolerance;
}

// Exact comparison, unlike near(): a single differing bit in one pixel fails it.
bool same_pixels(const juce::Image &a, const juce::Image &b)
{
    // The loops below run over a's size only, so without this check a larger b holding a's pixels
    // in its corner would count as equal.
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y).getARGB() != b.getPixelAt(x, y).getARGB())
                return false;
    return true;
}

// Adds to the canvas fixture the means to paint one box component into an image and to read that
// image in box units. Tests give positions relative to the box, and at() brings in margin and
// zoom, so one probe works at several zooms.
class BoxPaint : public CanvasTest {
protected:
    static void SetUpTestSuite()
    {
        CanvasTest::SetUpTestSuite();
        define_frame_colors();
    }
    void TearDown() override
    {
        // A test's hook may capture its locals by reference, and these are gone by now. It is
        // cleared before the base tears the canvas down, so that a late paint cannot call into
        // them.
        editorsupport::paint_hook() = nullptr;
        CanvasTest::TearDown();
    }
    void zoom(double factor)
    {
        // The view and the canvas each hold a zoom factor; both are set here so that code reading
        // either one sees the same value.
        view->zoomfactor = factor;
        canvas->ZoomTo(factor, false, {0, 0});
    }
    juce::Image paint(BoxComponent *c)
    {
        // The scale of 1 gives one image pixel per component pixel. Zoom enters through the
        // component's own size, so at zoom 2 the image of a 50 by 20 box is 128 by 68.
        return c->createComponentSnapshot(c->getLocalBounds(), true, 1.0f);
    }
    // The pixel under a point in box units (the box's top-left is 0, 0).
    juce::Colour at(const juce::Image &image, BoxComponent *c, double bx, double by)
    {
        // Box units are scaled, then shifted by the margin, which is already in screen pixels. At
        // zoom 2 the margin is 14, so (25, 1.5) reads pixel (64, 17). Negative units reach into
        // the margin: at zoom 1, -1.5 gives 5.5 and so pixel 5.
        double z = canvas->getZoomFactor();
        int m = c->getMarginForScreen();
        return image.getPixelAt(int(std::floor(m + bx * z)), int(std::floor(m + by * z)));
    }
    static void resize(t_object *b, double w, double h)
    {
        t_size size = {w, h};
        jbox_set_size(b, &size);
    }
    // The middle of an inlet's or outlet's disc, in box units.
    t_pt centre(t_object *b, long index, bool outlet)
    {
        // The placement is asked for with the view, and the offsets added to its top-left are in
        // unzoomed units, so the result can go straight to at(), which does the scaling.
        t_rect io = {0, 0, 0, 0};
        jbox_ioplacement(reinterpret_cast<t_jbox *>(b), &view->ob, index, &io, nullptr, outlet);
        return {io.x + 3.5, io.y + 4};
    }
};

TEST_F(BoxPaint, TheComponentIsTheBoxGrownBySevenUnits)
{
    t_object *b = box("tin", 100, 100, 50, 20);
    BoxComponent *c = component(b);
    double x = 0, y = 0, w = 0, h = 0;
    c->getBoundsCanvasRelative(x, y, w, h);
    // Seven units on each side: 100 - 7 = 93 for the position, 50 + 14 = 64 and 20 + 14 = 34 for
    // the size.
    EXPECT_EQ((std::vector<double>{93, 93, 64, 34}), (std::vector<double>{x, y, w, h}));
    EXPECT_EQ(64, c->getWidth());
    EXPECT_EQ(34, c->getHeight());
    zoom(2);
    EXPECT_EQ(128, c->getWidth());
    EXPECT_EQ(68, c->getHeight());
    EXPECT_EQ(14, c->getMarginForScreen());
    zoom(1.5);
    // Seven units at zoom 1.5 are 10.5 pixels, which become 11.
    EXPECT_EQ(11, c->getMarginForScreen()); // halves round up
}

TEST_F(BoxPaint, TheObjectPaintsOnceWithTheViewsContextInsideItsClip)
{
    t_object *b = box("tui", 100, 100, 50, 20);
    BoxComponent *c = component(b);
    long calls = 0;
    bool hadContext = false;
    // The hook stands in for the object's drawing. It counts its calls and looks for the context
    // while the paint is under way, the only time the view is expected to have one.
    editorsupport::paint_hook() = [&](t_object *, t_object *v) {
        ++calls;
        t_jgraphics *g = patcherview_get_jgraphics(v);
        hadContext = g != nullptr;
        // Far larger than the box on every side, so where the red ends is decided by the clip and
        // not by the shape.
        jgraphics_rectangle(g, -20, -20, 200, 200);
        jgraphics_set_source_rgba(g, 1, 0, 0, 1);
        jgraphics_fill(g);
    };
    juce::Image image = paint(c);
    EXPECT_EQ(1, calls);
    EXPECT_TRUE(hadContext);
    // The context is lent for the length of the paint; afterwards the view must not keep a pointer
    // to it.
    EXPECT_EQ(nullptr, patcherview_get_jgraphics(&view->ob));
    juce::Colour red = juce::Colours::red;
    EXPECT_TRUE(near(red, image.getPixelAt(7 + 25, 7 + 10)));
    EXPECT_TRUE(near(red, image.getPixelAt(7 + 50, 7 + 10))); // the clip is one pixel wider
    // The box's 50 columns are pixels 7 to 56 and the extra column is 57, so 58 is the first that
    // must stay empty. On the left, pixel 6 is already outside.
    EXPECT_EQ(0, image.getPixelAt(7 + 51, 7 + 10).getAlpha());
    EXPECT_EQ(0, image.getPixelAt(6, 7 + 10).getAlpha());
    EXPECT_EQ(0, image.getPixelAt(7 + 25, 7 + 22).getAlpha());
    paint(c);
    // The object's own drawing is not kept between paints, unlike the frame layer: a second paint
    // calls it again.
    EXPECT_EQ(2, calls);
}

TEST_F(BoxPaint, InletsAndOutletsShowTheirConnectionsInTheirColours)
{
    t_object *from = box("tin", 100, 100, 50, 20), *to = box("tcold", 100, 200, 50, 20);
    connect(from, 0, to, 1);
    // At zoom 2 the discs cover enough pixels to tell ring from inside; the offsets below, such as
    // 1.75 and 3 units, then lie two or three pixels apart.
    zoom(2);
    BoxComponent *source = component(from), *target = component(to);
    juce::Image a = paint(source), b = paint(target);
    t_jrgba white = {1, 1, 1, 1};
    // The faint colour is worked out from white with the library's own contrast function, so the
    // test follows that function and not a fixed number.
    t_jrgba faintRgba = jgraphics_jrgba_contrasting(&white, 0.21);
    juce::Colour faint = juce_color_from_jrgba(&faintRgba), inside = named("toolbar_background_active");
    // Unconnected: a half disc inside the box in the faint colour, nothing outside.
    t_pt in0 = centre(from, 0, false);
    // Below the middle lies the half inside the box. The next check, 2 units above the middle,
    // must find nothing.
    EXPECT_TRUE(near(faint, at(a, source, in0.x, in0.y + 1.5))) << at(a, source, in0.x, in0.y + 1.5).toString();
    EXPECT_EQ(0, at(a, source, in0.x, in0.y - 2).getAlpha());
    // Connected: a ring in the outlet's colour round the inside colour.
    t_pt out0 = centre(from, 0, true);
    EXPECT_TRUE(near(inside, at(a, source, out0.x, out0.y - 1.75)));
    EXPECT_TRUE(near(named("patcher_outlet"), at(a, source, out0.x, out0.y - 3)));
    // The cold inlet's ring is in the cool colour, the hot one unconnected.
    t_pt in1 = centre(to, 1, false);
    EXPECT_TRUE(near(named("patcher_cool_inlet"), at(b, target, in1.x, in1.y + 2.75)));
    EXPECT_TRUE(near(inside, at(b, target, in1.x, in1.y + 1)));
    EXPECT_TRUE(near(faint, at(b, target, centre(to, 0, false).x, in1.y + 1.5)));
    // None in a locked view nor in a presentation view.
    for (bool presentation : {false, true}) {
        // The first pass is locked without presentation, the second unlocked with it, so each
        // condition is tested without the other.
        set_mode(!presentation, presentation);
        // The box is put in the presentation so that it belongs to the view of the second pass
        // too. The frame is then invalidated, so that the paint does not show a layer drawn before
        // this change.
        jbox_setpresentation(reinterpret_cast<t_jbox *>(from), 1);
        source->invalidateFrame();
        juce::Image shown = paint(source);
        EXPECT_EQ(0, at(shown, source, in0.x, in0.y + 1.5).getAlpha()) << presentation;
        EXPECT_EQ(0, at(shown, source, out0.x, out0.y - 1.75).getAlpha()) << presentation;
    }
}

TEST_F(BoxPaint, AHighlightedInletIsTheLargeRingUpToZoomOnePointFive)
{
    t_object *b = box("tin", 100, 100, 50, 20);
    BoxComponent *c = component(b);
    // Index 0 and false for "outlet": the box's first inlet.
    c->setHilitedInletOutlet(0, false);
    // The highlighted but unconnected inlet is expected in the second colour of the hot inlet's
    // pair, hence `off`.
    juce::Colour off = named("patcher_hot_inlet", true), inside = named("toolbar_background_active");
    for (double z : {1.5, 1.6}) {
        zoom(z);
        t_pt p = centre(b, 0, false);
        juce::Image image = paint(c);
        // 4.5 units from the middle lies on the large ring and outside the small one.
        juce::Colour ring = at(image, c, p.x - 0.25, p.y + 4.5);
        // 1.5 is the last zoom with the large ring. At 1.6 the same spot, 4.5 units from the
        // middle, must no longer have the ring's colour, while the inside is filled at both.
        if (z == 1.5)
            EXPECT_TRUE(near(off, ring)) << ring.toString();
        else
            EXPECT_FALSE(near(off, ring)) << ring.toString();
        EXPECT_TRUE(near(inside, at(image, c, p.x, p.y + 1))) << z;
    }
}

TEST_F(BoxPaint, TheSelectionOutlineLiesOutsideTheBoxAndItsPathIsBuiltOnce)
{
    t_object *b = box("tin", 100, 100, 50, 20);
    BoxComponent *c = component(b);
    // The spot is empty before the selection, so the colour found there later comes from the
    // outline.
    EXPECT_EQ(0, at(paint(c), c, 25, -1.5).getAlpha());
    canvas->getSelectedBoxSet().addToSelection(c);
    juce::Image image = paint(c);
    // The outline is translucent and lies over nothing here, so the image's pixel keeps the alpha
    // of 0.8; near() checks it along with the colour.
    juce::Colour expected = named("patcher_box_selection").withAlpha(0.8f);
    EXPECT_TRUE(near(expected, at(image, c, 25, -1.5), 6)) << at(image, c, 25, -1.5).toString();
    EXPECT_TRUE(near(expected, at(image, c, -1.5, -1.5), 6)); // square without a corner size
    // One pixel further out, row 4 where the outline was found in row 5, nothing is painted.
    EXPECT_EQ(0, at(image, c, 25, -2.5).getAlpha());
    paint(c);
    // Two paints of the selected box have built the path once. The resize below makes the kept
    // path stale, so the next paint builds a second.
    EXPECT_EQ(1, c->selectionPathBuilds);
    resize(b, 60, 20);
    paint(c);
    EXPECT_EQ(2, c->selectionPathBuilds);
}

TEST_F(BoxPaint, TheFrameLayerIsDrawnAgainOnlyAfterAChange)
{
    t_object *b = box("tin", 100, 100, 50, 20), *plain = box("tnoborder", 200, 100, 50, 20);
    BoxComponent *c = component(b), *p = component(plain);
    juce::Image first = paint(c);
    // 19.5 falls in the box's last row of pixels, 7 + 19 = 26, where the bottom border runs.
    EXPECT_TRUE(near(juce::Colour(146, 146, 146), at(first, c, 25, 19.5), 6)); // the border
    paint(c);
    // The counter rises by one for each kind of change that follows: locking, resizing and
    // selecting. Each is painted just once, so a change that failed to invalidate the layer would
    // leave the count behind.
    EXPECT_EQ(1, c->frameLayerDraws);
    set_mode(true, false);
    paint(c);
    EXPECT_EQ(2, c->frameLayerDraws);
    resize(b, 60, 20);
    paint(c);
    EXPECT_EQ(3, c->frameLayerDraws);
    canvas->getSelectedBoxSet().addToSelection(c);
    paint(c);
    EXPECT_EQ(4, c->frameLayerDraws);
    // Without a border the frame is described at every paint, and no border
    // is stroked.
    juce::Image none = paint(p);
    paint(p);
    EXPECT_EQ(2, p->frameLayerDraws);
    EXPECT_EQ(0, at(none, p, 25, 19.5).getAlpha());
}

TEST_F(BoxPaint, BoxesOfOneLookShareOneFrameDrawingWithThePixelsOfOneDrawnAlone)
{
    using vyl::editor::FrameDrawing;
    for (const char *name : {"tin", "tnoborder"}) {
        for (double z : {1.0, 1.5, 2.0}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(z));
            zoom(z);
            // The counts are shared by all boxes, so both are read as a baseline in each pass and
            // later values compared with them.
            const size_t live = FrameDrawing::liveCount();
            t_object *alone = box(name, 100, 100, 50, 20);
            const long draws = FrameDrawing::drawCount();
            const juce::Image drawnAlone = paint(component(alone));
            EXPECT_EQ(draws + 1, FrameDrawing::drawCount());
            // At another size the box lets its drawing go, and the drawing goes.
            resize(alone, 60, 20);
            paint(component(alone));
            // The 60 wide look is drawn (draws + 2) and the 50 wide drawing, which no box uses any
            // more, is freed. One drawing more than at the start is alive.
            EXPECT_EQ(live + 1, FrameDrawing::liveCount());
            // The second box sits at odd coordinates, so a drawing that depended on the box's
            // place would show in the pixels compared below.
            t_object *first = box(name, 300, 150, 50, 20), *second = box(name, 17, 251, 50, 20);
            paint(component(first));
            EXPECT_EQ(draws + 3, FrameDrawing::drawCount());
            const juce::Image shared = paint(component(second));
            resize(alone, 50, 20);
            const juce::Image again = paint(component(alone));
            // The first box drew the 50 wide look anew, the third drawing. The second box and the
            // resized `alone` then found it ready, so the count stays.
            EXPECT_EQ(draws + 3, FrameDrawing::drawCount());
            // Going back to 50 wide let the 60 wide drawing go, which leaves the one all three
            // boxes share.
            EXPECT_EQ(live + 1, FrameDrawing::liveCount());
            EXPECT_TRUE(same_pixels(drawnAlone, shared));
            EXPECT_TRUE(same_pixels(drawnAlone, again));
            for (t_object *b : {alone, first, second})
                object_free(b);
            // With its last box freed the shared drawing goes too: nothing keeps it alive on its
            // own.
            EXPECT_EQ(live, FrameDrawing::liveCount());
        }
    }
}

TEST_F(BoxPaint, ABoxWhoseLookChangesGetsADrawingOfItsOwn)
{
    using vyl::editor::FrameDrawing;
    // One row: words for the trace, the class of both boxes, and a change made to one of them
    // after they have shared a drawing.
    struct LookChange {
        const char *name, *vylclass;
        std::function<void(t_object *)> change;
    };
    // The box made as the other end of the connection is never painted, so it does not add to the
    // draw count.
    const LookChange changes[] = {
        {"its outlet connected", "tnoborder",
         [this](t_object *b) { connect(b, 0, box("tnoborder", 400, 300, 50, 20), 0); }},
        {"its inlet highlighted", "tin",
         [this](t_object *b) { component(b)->setHilitedInletOutlet(0, false); }},
        {"resized", "tin", [](t_object *b) { resize(b, 50, 30); }},
        {"resized", "tnoborder", [](t_object *b) { resize(b, 70, 20); }},
        {"locked", "tnoborder", [this](t_object *) { set_mode(true, false); }},
    };
    for (const LookChange &c : changes) {
        SCOPED_TRACE(std::string(c.vylclass) + " " + c.name);
        // The last row locks the whole canvas, and a failed one could leave it so; each row starts
        // unlocked.
        set_mode(false, false);
        t_object *kept = box(c.vylclass, 100, 100, 50, 20), *changed = box(c.vylclass, 200, 100, 50, 20);
        const juce::Image before = paint(component(kept));
        EXPECT_TRUE(same_pixels(before, paint(component(changed))));
        // Read after both boxes have been painted, so the one further drawing can only come from
        // the change.
        const long draws = FrameDrawing::drawCount();
        c.change(changed);
        const juce::Image after = paint(component(changed));
        EXPECT_EQ(draws + 1, FrameDrawing::drawCount());
        // For the resized rows the images already differ in size, for instance 64 by 44 against 64
        // by 34; the other rows must differ in their pixels.
        EXPECT_FALSE(same_pixels(before, after));
        // Locking changes the look of `kept` as well, so the lock is undone before asking whether
        // that box still looks as before.
        if (canvas->getLocked())
            set_mode(false, false);
        EXPECT_TRUE(same_pixels(before, paint(component(kept))));
    }
    // A zoom changes every box's look alike: both share the new drawing.
    t_object *a = box("tin", 100, 300, 50, 20), *b = box("tin", 200, 300, 50, 20);
    paint(component(a));
    paint(component(b));
    const long draws = FrameDrawing::drawCount();
    zoom(1.5);
    EXPECT_TRUE(same_pixels(paint(component(a)), paint(component(b))));
    // The first of the two paints makes the drawing for the new zoom and the second reuses it.
    EXPECT_EQ(draws + 1, FrameDrawing::drawCount());
}

TEST_F(BoxPaint, UnlockedViewsShowThePresentationFrameAndTheAnnotationMark)
{
    t_object *b = box("tin", 100, 100, 50, 20);
    BoxComponent *c = component(b);
    jbox_setpresentation(reinterpret_cast<t_jbox *>(b), 1);
    object_attr_setsym(b, gensym("annotation"), gensym("a note"));
    // The frame is invalidated after both settings, so the next paint has to draw it with the
    // marks.
    c->invalidateFrame();
    juce::Image unlocked = paint(c);
    EXPECT_TRUE(near(named("presentation_frame"), at(unlocked, c, 25, 1.5), 6)) << at(unlocked, c, 25, 1.5).toString();
    EXPECT_TRUE(near(juce::Colour(238, 232, 170).withAlpha(0.7f), at(unlocked, c, 44, 6), 6))
        << at(unlocked, c, 44, 6).toString();
    canvas->getSelectedBoxSet().addToSelection(c);
    // The selected box does not show the presentation frame at this spot.
    EXPECT_FALSE(near(named("presentation_frame"), at(paint(c), c, 25, 1.5), 6));
    // Deselected again, so that the frame's absence in the next image is due to the lock and not
    // to the selection.
    canvas->getSelectedBoxSet().deselectAll();
    set_mode(true, false);
    juce::Image locked = paint(c);
    EXPECT_FALSE(near(named("presentation_frame"), at(locked, c, 25, 1.5), 6));
    EXPECT_EQ(0, at(locked, c, 44, 6).getAlpha());
}

TEST_F(BoxPaint, TheBoxInUseIsOutlinedInGreenOnlyUnlocked)
{
    t_object *b = box("tin", 100, 100, 50, 20), *other = box("tin", 200, 100, 50, 20);
    BoxComponent *c = component(b);
    // One unit in from the left edge at half height, a spot the outline of the box in use covers.
    const juce::Colour before = at(paint(c), c, 1, 10);
    canvas->setCurrentUseBox(c);
    const juce::Colour inUse = at(paint(c), c, 1, 10);
    EXPECT_GT(inUse.getGreen(), before.getGreen() + 10) << before.toString() << " " << inUse.toString();
    // Exact equality: a box of the same look that is not in use must not change at all.
    EXPECT_EQ(before, at(paint(component(other)), component(other), 1, 10));
    set_mode(true, false);
    // Read while the box is still the one in use. If the outline showed in a locked view, clearing
    // the use box below would change this pixel.
    const juce::Colour lockedBefore = at(paint(c), c, 1, 10);
    canvas->setCurrentUseBox(nullptr);
    EXPECT_EQ(lockedBefore, at(paint(c), c, 1, 10));
}

} // namespace
