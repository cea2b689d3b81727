// The canvas's coordinate spaces and zoom: canvas to world rounding,
// round trips at every zoom step, zooming around a point, the selection
// or the view's centre, and the zoom walk over the canvas's components.
#include <gtest/gtest.h>

#include "canvas_fixtures.h"

namespace {

using namespace canvastest;
using vyl::editor::ZoomableComponent;
using vyl::editor::ZoomController;

// A zoomable component at a fixed canvas rectangle.
struct Fixed : ZoomableComponent {
    Fixed(ZoomController *z, double x, double y, double w, double h) : ZoomableComponent(z), r{x, y, w, h} {}
    // Hands out the rectangle unrounded and unzoomed; turning it into component bounds is left to
    // the base class and the controller.
    void getBoundsCanvasRelative(double &x, double &y, double &w, double &h) override
    {
        x = r.x, y = r.y, w = r.width, h = r.height;
    }
    t_rect r;
};

TEST(ZoomControllerAlone, RoundsCanvasToWorldWithHalvesUpward)
{
    // Two bare components are enough for the controller, so the arithmetic is tested without a
    // canvas or patcher.
    juce::Component root, world;
    root.addChildComponent(world);
    ZoomController zoom(&root, &world);
    // Canvas 0 lies at world 32768, which keeps moderately negative positions positive. Halves go
    // up, not away from zero: 10.5 gives 32778.5 and so 32779, while -10.5 gives 32757.5 and so
    // 32758.
    struct Case {
        double x, y;
        int wx, wy;
    } cases[] = {{0, 0, 32768, 32768}, {10.5, 0, 32779, 32768}, {-10.5, 0, 32758, 32768}, {10.4, 20.5, 32778, 32789}};
    for (const Case &c : cases) {
        int wx = 0, wy = 0;
        zoom.canvasToWorld(c.x, c.y, wx, wy);
        EXPECT_EQ(c.wx, wx) << c.x;
        EXPECT_EQ(c.wy, wy) << c.y;
    }
    Fixed fixed(&zoom, 10.4, 20.5, 30, 40);
    world.addChildComponent(fixed);
    fixed.updateComponentBounds();
    // Position rounds as in the table, 10.4 to 32778 and 20.5 to 32789, and the whole-numbered
    // size is kept.
    EXPECT_EQ(juce::Rectangle<int>(32778, 32789, 30, 40), fixed.getBounds());
}

TEST(ZoomControllerAlone, WorldToCanvasToWorldIsExactAtEveryZoomStep)
{
    juce::Component root, world;
    root.addChildComponent(world);
    ZoomController zoom(&root, &world);
    for (double z : {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0}) {
        zoom.ZoomTo(z);
        // Mismatches are counted and checked once per zoom, since thousands of points would
        // otherwise each report a failure.
        int wrong = 0;
        // Dividing by 3 gives y other values than x, so swapped axes would show; the range also
        // runs below world 0.
        for (int px = -40000; px <= 100000; px += 7) {
            double cx = 0, cy = 0;
            int wx = 0, wy = 0;
            zoom.worldToCanvas(px, px / 3, cx, cy);
            zoom.canvasToWorld(cx, cy, wx, wy);
            wrong += wx != px || wy != px / 3;
        }
        EXPECT_EQ(0, wrong) << "zoom " << z;
    }
}

class CanvasZoom : public CanvasTest {
protected:
    // Converts a viewport pixel to the canvas point shown there, at the current zoom and scroll.
    t_pt canvas_at_view(int x, int y)
    {
        t_pt p = {0, 0};
        canvas->componentPositionToCanvas(canvas->getViewport(), x, y, p.x, p.y);
        return p;
    }
};

TEST_F(CanvasZoom, ScrolledAtZoomTwoAViewportPointIsTheCanvasPointBelowIt)
{
    canvas->ZoomTo(2.0, true, {0, 0});
    canvas->getViewport()->setViewPosition(100, 0, 0);
    t_pt p = canvas_at_view(10, 10);
    // (100 + 10) / 2 = 55 across, and 10 / 2 = 5 down, where nothing is scrolled.
    EXPECT_DOUBLE_EQ(55, p.x);
    EXPECT_DOUBLE_EQ(5, p.y);
}

TEST_F(CanvasZoom, FactorsNearOneAreOneAndTinyChangesNothing)
{
    canvas->ZoomTo(2.0, false, {0, 0});
    canvas->ZoomTo(1.004, false, {0, 0});
    // Compared exactly: 1.004 must become 1 itself, not merely come close.
    EXPECT_EQ(1.0, canvas->getZoomFactor());
    canvas->ZoomTo(2.0, false, {0, 0});
    // Both logs are sized before the tiny step, so that a view call or notice sent for nothing
    // would be seen.
    size_t calls = view->calls->size(), notices = heard().size();
    canvas->ZoomTo(2.0005, false, {0, 0});
    EXPECT_EQ(2.0, canvas->getZoomFactor());
    EXPECT_EQ(calls, view->calls->size());
    EXPECT_EQ(notices, heard().size());
}

TEST_F(CanvasZoom, TheAnchorKeepsItsPixel)
{
    int ax = 0, ay = 0;
    canvas->canvasToComponentPosition(canvas->getViewport(), 150, 100, ax, ay);
    // The flag makes the given point the anchor. Where other tests pass false, the point {0, 0} is
    // not used.
    canvas->ZoomTo(2.0, true, {150, 100});
    int nx = 0, ny = 0;
    canvas->canvasToComponentPosition(canvas->getViewport(), 150, 100, nx, ny);
    EXPECT_EQ(ax, nx);
    EXPECT_EQ(ay, ny);
}

TEST_F(CanvasZoom, TwoSelectedBoxesEndCentredElseTheViewCentreStays)
{
    canvas->ZoomTo(2.0, false, {0, 0});
    // (300, 200) is the middle of the 600 by 400 view, and at zoom 1 it showed the same canvas
    // point.
    t_pt centre = canvas_at_view(300, 200);
    EXPECT_NEAR(300, centre.x, 0.5);
    EXPECT_NEAR(200, centre.y, 0.5);

    canvas->ZoomTo(1.0, false, {0, 0});
    t_object *a = box("tin", 100, 100), *b = box("tout", 300, 200);
    canvas->getSelectedBoxSet().addToSelection(component(a));
    canvas->getSelectedBoxSet().addToSelection(component(b));
    // The centre moves from the view's middle to the middle of both boxes: (100 + 340) / 2 = 220
    // and (100 + 220) / 2 = 160.
    canvas->ZoomTo(2.0, false, {0, 0});
    centre = canvas_at_view(300, 200);
    EXPECT_NEAR(220, centre.x, 0.5); // the middle of 100 .. 340
    EXPECT_NEAR(160, centre.y, 0.5); // and of 100 .. 220
}

TEST_F(CanvasZoom, TheViewHearsTheZoomFactorAndUpdatesItsCommands)
{
    canvas->ZoomTo(1.5, false, {0, 0});
    EXPECT_EQ(1, count_heard("attr_modified zoomfactor"));
    EXPECT_EQ(1, std::count(view->calls->begin(), view->calls->end(), "commandupdate"));
}

TEST_F(CanvasZoom, EveryZoomableBelowTheCanvasFollowsAndNoneOutside)
{
    ZoomController *z = canvas->getZoomController();
    // All four share one controller but differ in place: an invisible child, a visible one, one
    // nested in it, and one below another parent.
    Fixed hidden(z, 10, 10, 20, 20), outer(z, 0, 0, 50, 50), nested(z, 10, 10, 20, 20), outside(z, 10, 10, 20, 20);
    canvas->getToolsLayer()->addChildComponent(hidden);
    canvas->getToolsLayer()->addAndMakeVisible(outer);
    outer.addAndMakeVisible(nested);
    juce::Component elsewhere;
    elsewhere.addAndMakeVisible(outside);
    outside.setBounds(1, 2, 3, 4);
    canvas->ZoomTo(2.0, false, {0, 0});
    EXPECT_EQ(40, hidden.getWidth());
    EXPECT_EQ(100, outer.getWidth());
    // Nested bounds are relative to the outer component, which starts at canvas 0, so 10 becomes
    // 20 and the size 20 becomes 40.
    EXPECT_EQ(juce::Rectangle<int>(20, 20, 40, 40), nested.getBounds());
    // Sharing the controller is not enough; the walk reaches a component through its parents.
    EXPECT_EQ(juce::Rectangle<int>(1, 2, 3, 4), outside.getBounds());
}

} // namespace
