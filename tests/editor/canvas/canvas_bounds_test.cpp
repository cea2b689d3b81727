// The canvas's scrollable area: large enough for the visible area, every
// box and the view's minimum span, extending to the left and top without
// moving what the view shows, frozen while boxes are dragged, and boxes
// far out shown and hit at every zoom.
#include <gtest/gtest.h>

#include "canvas_fixtures.h"
#include "vyl/internal/attr_args.h"

namespace {

using namespace canvastest;

// Every test here works on the canvas of the base fixture: it places boxes or sets an attribute,
// asks for a bounds update where it needs one, and then compares two things. One is the size of
// the content component, the other the canvas point seen at the viewport's top-left corner.
class CanvasBounds : public CanvasTest {
protected:
    // Converts the viewport's own pixel (0, 0) to canvas coordinates. The result follows
    // scrolling, but must not change when the area merely grows to the left or top.
    t_pt top_left()
    {
        t_pt p = {0, 0};
        canvas->componentPositionToCanvas(canvas->getViewport(), 0, 0, p.x, p.y);
        return p;
    }
    juce::Component &content()
    {
        return *canvas->getContentComponent();
    }
};

TEST_F(CanvasBounds, AnEmptyPatcherFillsTheCanvas)
{
    EXPECT_GE(content().getWidth(), 600);
    EXPECT_GE(content().getHeight(), 400);
    t_pt p = top_left();
    EXPECT_EQ(0, p.x);
    EXPECT_EQ(0, p.y);
}

TEST_F(CanvasBounds, ABoxLeftAndAboveExtendsTheAreaAndTheViewStays)
{
    t_object *b = box("tin", -50, -20);
    canvas->doUpdateBounds();
    t_pt p = top_left();
    EXPECT_EQ(0, p.x);
    EXPECT_EQ(0, p.y);
    EXPECT_GE(content().getWidth(), 650);
    // Height may fall short of 400 by a scroll bar, since the 650 wide area no longer fits the 600
    // wide view.
    EXPECT_GT(content().getHeight(), 400 - canvas->getViewport()->getScrollBarThickness());
    t_pt corner = {-50, -20};
    canvas->scrollViewportTo(&corner, false);
    p = top_left();
    EXPECT_EQ(-50, p.x);
    EXPECT_EQ(-20, p.y);
    // The box's component lies where the view now shows its corner.
    juce::Point<int> at = component(b)->getBounds().getPosition() + juce::Point<int>(7, 7);
    // The component begins 7 pixels left of and above the box's corner, hence the offset before
    // converting from the box layer to the viewport.
    EXPECT_EQ(juce::Point<int>(0, 0), canvas->getViewport()->getLocalPoint(canvas->getBoxLayer(), at));
}

TEST_F(CanvasBounds, DeletingTheRightmostBoxDoesNotJump)
{
    t_object *far = box("tin", 1500, 100);
    canvas->doUpdateBounds();
    canvas->getViewport()->setViewPosition(1000, 0, 0);
    t_pt before = top_left();
    object_free(far);
    canvas->doUpdateBounds();
    t_pt after = top_left();
    // Proves that the view was really scrolled; at 0 the comparison below would hold for nothing.
    EXPECT_GT(before.x, 900);
    EXPECT_EQ(before.x, after.x);
}

TEST_F(CanvasBounds, TheMinimumViewSpanCounts)
{
    double span[4] = {-100, 0, 2000, 1500};
    object_attr_setdouble_array(&view->ob, gensym("minimumviewspan"), 4, span);
    canvas->doUpdateBounds();
    EXPECT_GE(content().getWidth(), 2000);
    EXPECT_GE(content().getHeight(), 1500 - canvas->getViewport()->getScrollBarThickness());
    t_pt corner = {-100, 0};
    canvas->scrollViewportTo(&corner, false);
    EXPECT_EQ(-100, top_left().x);
}

TEST_F(CanvasBounds, FrozenBoundsStayUntilThawed)
{
    // Taken before freezing, so the far box must leave exactly this width until the thaw.
    int width = content().getWidth();
    canvas->boundsFrozen = true;
    box("tin", 3000, 0);
    canvas->doUpdateBounds();
    EXPECT_EQ(width, content().getWidth());
    canvas->boundsFrozen = false;
    canvas->doUpdateBounds();
    EXPECT_GE(content().getWidth(), 3040);
}

TEST_F(CanvasBounds, FarBoxesArePaintedAndHitAtZoomFour)
{
    t_object *right = box("tin", 20000, 0), *left = box("tout", -12000, 0);
    // At this zoom the boxes lie 80000 pixels right and 48000 pixels left of the canvas origin.
    canvas->ZoomTo(4.0, false, {0, 0});
    for (t_object *b : {right, left}) {
        BoxComponent *c = component(b);
        t_rect r = {0, 0, 0, 0};
        jbox_get_rect_for_view(b, &view->ob, &r);
        canvas->scrollViewportToShow(&r, false);
        int x = 0, y = 0;
        canvas->canvasToComponentPosition(&content(), r.x + r.width / 2, r.y + r.height / 2, x, y);
        EXPECT_EQ(c, content().getComponentAt(x, y)) << r.x;
        // Cleared after scrolling, so that just the snapshot below can set it again.
        c->hasBeenPainted = false;
        juce::Rectangle<int> seen(canvas->getViewport()->getViewPosition(),
                                  canvas->getViewport()->getViewPosition() + juce::Point<int>(600, 400));
        content().createComponentSnapshot(seen, true, 1.0f);
        EXPECT_TRUE(c->hasBeenPainted) << r.x;
    }
}

} // namespace
