// The mouse on the empty canvas: the rubber band and what it selects,
// presses during a gesture, dragging the view and scrolling past its
// edges, sizing the initial-window rectangle as one undo step, and, on a
// real patcher view, the double click that places a new object box and
// the pinch.
#include <gtest/gtest.h>

#include "mouse_fixtures.h"
#include "patcherview_record.h"
#include "view_fixtures.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/patcherview.h"

namespace {

using namespace canvastest;
using vyl::editor::PatcherViewport;

// Pointer input is fed to the canvas as a press, drags and a release, mostly through down, drag
// and up with canvas coordinates. The press picks a gesture out of canvas->getGestures(), the
// drags steer it and the release ends it, so a test that leaves out the release would leave its
// gesture running. Some tests build the event themselves, where the modifiers, the component or
// the position must differ from what the helpers give. What a gesture did is read back from the
// selection, the view position, the patcher's attributes or the undo stack.
class CanvasMouse : public MouseTest {};

TEST_F(CanvasMouse, TheRubberBandSelectsWhatItTouches)
{
    // The band will run from (10, 5) to (170, 60): it covers part of a and b, and c at x 300 stays
    // outside it.
    t_object *a = box("tpress", 20, 20), *b = box("tpress", 120, 20), *c = box("tpress", 300, 200);
    t_object *cord = connect(a, 0, c, 0); // from (23, 40) to (303, 200)
    PatchlineComponent *line = canvas->patchlineComponentFromLine(cord);
    struct Row {
        const char *what;
        int flags;
        bool preselectB;
        std::vector<t_object *> boxes;
        bool cordSelected;
    };
    // In the Shift row b is selected beforehand and both a and b are touched: a is switched on and
    // b off, which leaves {a}.
    const Row rows[] = {
        {"plain", 0, false, {a, b}, false},
        {"with Option, cords too", OPTION, false, {a, b}, true},
        {"Shift inverts against the start", SHIFT, true, {a}, false},
        {"Shift without a selection adds", SHIFT, false, {a, b}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Both sets are emptied because a row would otherwise start with the selection the last
        // one left, and Shift depends on that start.
        canvas->getSelectedBoxSet().deselectAll();
        canvas->getSelectedPatchlineSet().deselectAll();
        if (row.preselectB)
            canvas->getSelectedBoxSet().addToSelection(component(b));
        down({10, 5}, row.flags);
        drag({100, 60}, row.flags); // touches a, then grows over b and the cord
        // Box a is under the band in both drags and still ends up selected with Shift. The
        // inversion is worked out from the selection at the press; inverting anew at each drag
        // would switch a off again here.
        drag({170, 60}, row.flags);
        EXPECT_TRUE(canvas->getGestures().rubberBand.isActive());
        up({170, 60}, row.flags, 1, true);
        EXPECT_FALSE(canvas->getGestures().rubberBand.isActive());
        EXPECT_EQ(row.boxes, selected());
        EXPECT_EQ(row.cordSelected, line->isSelected());
    }
}

// The order in which a press on the empty canvas is offered: what lies
// under the pointer first (pending cords, then a cord), then the gestures
// of nothing (an edge of the window rectangle, the band, a drag of the view).
TEST_F(CanvasMouse, APressGoesToTheFirstGestureThatClaimsIt)
{
    using vyl::editor::CanvasGesture;
    using vyl::editor::CanvasGestures;
    t_object *a = box("tout", 100, 100), *b = box("tin", 100, 300);
    t_object *line = connect(a, 0, b, 0);
    jpatchline_getpath(line);
    juce::Path path = vyl::editor::patchline_toolkit_path(line);
    // Half the path's length gives a point on the cord whatever shape the path has.
    juce::Point<float> mid = path.getPointAlongPath(path.getLength() / 2);
    const t_pt onCord = {mid.x, mid.y};
    // The press at x 301.5 below is 1.5 past the width of 300. The edges are found from the
    // canvas's origin by width and height; the position 50, 60 does not shift them.
    double rect[4] = {50, 60, 300, 200};
    object_attr_setdouble_array(patcher, gensym("openrect"), 4, rect);
    CanvasGestures &g = canvas->getGestures();
    struct Row {
        const char *what;
        t_pt at;
        long mods;
        bool pending;
        // A null onSomething means that the first pass must decline and the second is asked, with
        // onNothing as its answer. Both null means that no gesture takes the press.
        CanvasGesture *onSomething, *onNothing;
    };
    const Row rows[] = {
        {"a cord", onCord, 0, false, &g.segmentDrag, nullptr},
        {"pending cords over a cord", onCord, 0, true, &g.cordMaking, nullptr},
        {"an edge of the window rectangle", {301.5, 100}, 0, false, nullptr, &g.openRectSizing},
        {"nothing", {200, 400}, 0, false, nullptr, &g.rubberBand},
        {"nothing, with a context click", {200, 400}, MODIFIER_CONTROL, false, nullptr, &g.rubberBand},
        {"nothing, with Shift", {200, 400}, MODIFIER_SHIFT, false, nullptr, nullptr},
        {"nothing, with Shift-Command", {200, 400}, MODIFIER_SHIFT | MODIFIER_COMMAND, false, nullptr, &g.scroll},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        if (row.pending)
            g.cordMaking.start(a, 0, true);
        // The event goes straight to the two claim calls and not through mouseDown, so the
        // modifiers are passed beside it and the event itself carries just the left button.
        juce::MouseEvent e = press_event(content(), row.at, LEFT, 1);
        CanvasGesture *claimed = g.claimPressOnSomething(e, row.mods);
        EXPECT_EQ(row.onSomething, claimed);
        if (!claimed) {
            EXPECT_EQ(row.onNothing, g.claimPressOnNothing(e, row.mods));
        }
        // In the pending row the first pass claims the press and the second is not run, so the
        // dragged cord must already be finished when that claim returns.
        EXPECT_FALSE(g.cordMaking.isActive()) << "a press on nothing abandons a dragged cord";
        // No release follows these presses, so the gestures are ended by hand before the next row
        // asks again.
        g.segmentDrag.end();
        g.openRectSizing.end();
        g.scroll.end();
        // A claim can open an undo transaction, as sizing the window rectangle does. It is closed
        // on the controller and the canvas's flag is cleared with it; if one were done without the
        // other, the two would disagree in the next row.
        if (canvas->transactionOpen) {
            jpatchercontroller_endtransaction(jpatcher_get_controller(patcher));
            canvas->transactionOpen = false;
        }
    }
}

TEST_F(CanvasMouse, APressDuringAGestureIsIgnored)
{
    t_object *a = box("tpress", 20, 20);
    down({10, 5});
    drag({80, 60});
    // The band is running when this press arrives far away from it. Selection and band must stay
    // as they were, and the single release below must be enough to leave the pressed state,
    // although two presses were sent.
    canvas->mouseDown(press_event(content(), {400, 300}, RIGHT, 1)); // a second button
    EXPECT_EQ(std::vector<t_object *>{a}, selected());
    EXPECT_TRUE(canvas->getGestures().rubberBand.isActive());
    up({80, 60}, 0, 1, true);
    EXPECT_FALSE(canvas->insideMouseDown);
}

TEST_F(CanvasMouse, ShiftCommandDragMovesTheViewByThePointerOffset)
{
    // A box this far out makes the content larger than the viewport once the bounds are updated;
    // without that room the view position of (300, 300) would be clamped.
    box("tpress", 1500, 1500);
    canvas->doUpdateBounds();
    PatcherViewport *v = canvas->getViewport();
    v->setViewPosition(300, 300);
    juce::Point<int> before = v->getViewPosition();
    juce::MouseEvent press = press_event(content(), {500, 500}, SHIFT | COMMAND | LEFT, 1);
    // The press is kept in screen coordinates because the content moves during the drag, and a
    // point relative to the content would move along with it.
    const juce::Point<int> pressed = press.getScreenPosition();
    canvas->mouseDown(press);
    EXPECT_TRUE(canvas->getGestures().scroll.isActive());
    // The pointer stays where it is on the screen while the content moves
    // under it: the drags come from the viewport.
    auto drag_by = [&](int dx, int dy) {
        juce::Point<float> at = v->getLocalPoint(nullptr, pressed + juce::Point<int>(dx, dy)).toFloat();
        canvas->mouseDrag(juce::MouseEvent(press.source, at, press.mods, 1.0f, 0, 0, 0, 0, v, v, press.eventTime, at,
                                           press.eventTime, 1, true));
    };
    // The offsets count from the press and are not added up. Moving the pointer by (-30, -20)
    // takes the view to (330, 320); the next offset of (-40, -20) gives (340, 320), not (370,
    // 340), and (0, 0) returns it to the start.
    drag_by(-30, -20);
    EXPECT_EQ(before + juce::Point<int>(30, 20), v->getViewPosition());
    drag_by(-40, -20);
    EXPECT_EQ(before + juce::Point<int>(40, 20), v->getViewPosition());
    drag_by(0, 0);
    EXPECT_EQ(before, v->getViewPosition());
    canvas->mouseUp(press);
    EXPECT_FALSE(canvas->getGestures().scroll.isActive());
}

TEST_F(CanvasMouse, ALockedContextClickPairLeavesNoDragOfTheViewBehind)
{
    box("tpress", 1500, 1500);
    canvas->doUpdateBounds();
    set_mode(true, false);
    PatcherViewport *v = canvas->getViewport();
    v->setViewPosition(300, 300);
    // The second context click of a pair ends its gesture early.
    for (int k = 0; k < 2; ++k) {
        down({500, 500}, SHIFT | COMMAND | RIGHT);
        up({500, 500}, SHIFT | COMMAND | RIGHT);
    }
    EXPECT_FALSE(canvas->getGestures().scroll.isActive());
    // Had the pair left its scroll gesture active, this drag of (-100, -50) would take the view
    // from (300, 300) to (400, 350).
    down({500, 500});
    drag({400, 450});
    EXPECT_EQ(juce::Point<int>(300, 300), v->getViewPosition()) << "a plain drag of a locked view scrolls nothing";
    up({400, 450}, 0, 1, true);
    set_mode(false, false);
}

TEST_F(CanvasMouse, DraggingPastAnEdgeScrollsByTheOvershoot)
{
    box("tpress", 3000, 3000);
    canvas->doUpdateBounds();
    PatcherViewport *v = canvas->getViewport();
    struct Row {
        int overshoot, step;
    };
    // An overshoot of 600 moves the view by 100 and one of 50 by 10, so the step grows with the
    // distance but not in proportion. Zero stands for a pointer still inside the view.
    for (Row row : {Row{600, 100}, Row{50, 10}, Row{0, 0}}) {
        SCOPED_TRACE(row.overshoot);
        v->setViewPosition(0, 0);
        down({100, 100});
        int edge = v->getMaximumVisibleWidth();
        // Read after the press, so that the step is measured from where the view stands just
        // before the scroll call.
        juce::Point<int> in = v->getViewPosition();
        // The pointer's x is the visible width plus the overshoot. With no overshoot one is taken
        // off, which puts it on the last pixel inside the edge.
        juce::MouseEvent e =
            event(v, {0, 0}, LEFT, 1, true)
                .withNewPosition(juce::Point<float>(float(edge + row.overshoot - (row.overshoot ? 0 : 1)), 100.0f));
        // Called directly and once, so the difference in position is a single step.
        canvas->getGestures().scroll.scrollPastEdges(e);
        EXPECT_EQ(in.x + row.step, v->getViewPositionX());
        up({100, 100}, 0, 1, true);
        canvas->getSelectedBoxSet().deselectAll();
    }
}

TEST_F(CanvasMouse, AnOwnerThatForbidsTheBottomEdgeMakesTheRightEdgeSetTheDeviceWidth)
{
    double rect[4] = {50, 60, 300, 200};
    object_attr_setdouble_array(patcher, gensym("openrect"), 4, rect);
    // The device's size differs from the openrect's 300 by 200 on purpose: the place where a press
    // finds an edge then tells which of the two rectangles is in use.
    object_attr_setfloat(patcher, gensym("devicewidth"), 240);
    object_attr_setfloat(patcher, gensym("deviceheight"), 180);
    t_object *owner = editorsupport::openrect_owner_new(false, true);
    view->owner = owner;
    down({301.5, 100});
    EXPECT_FALSE(canvas->getGestures().openRectSizing.getEdges().right) << "the openrect's edge is not the device's";
    up({301.5, 100});
    // This is 1.5 past the device width of 240, the same distance at which the openrect's own edge
    // was refused above.
    down({241.5, 100});
    ASSERT_TRUE(canvas->getGestures().openRectSizing.getEdges().right);
    EXPECT_FALSE(canvas->getGestures().openRectSizing.getEdges().bottom);
    // The pointer moves 40 to the right, so the width goes from 240 to 280. The 50 it moves down
    // has no effect, since the bottom edge is not held.
    drag({281.5, 150});
    EXPECT_DOUBLE_EQ(280, object_attr_getfloat(patcher, gensym("devicewidth")));
    double now[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(patcher, gensym("openrect"), 4, now);
    EXPECT_DOUBLE_EQ(300, now[2]) << "the openrect stays";
    up({281.5, 150}, 0, 1, true);
    t_object *controller = jpatcher_get_controller(patcher);
    // The undo step is named after the attribute that changed, so it differs from the one for the
    // openrect.
    EXPECT_STREQ("Change Device Width", jpatchercontroller_topundoname(controller));
    jpatchercontroller_undo(controller);
    EXPECT_DOUBLE_EQ(240, object_attr_getfloat(patcher, gensym("devicewidth")));

    // An owner that forbids the right edge: only the bottom one moves.
    object_free(owner);
    owner = editorsupport::openrect_owner_new(true, false);
    view->owner = owner;
    down({301.5, 100});
    EXPECT_FALSE(canvas->getGestures().openRectSizing.getEdges().right);
    up({301.5, 100});
    // With this owner the bottom edge is found at the openrect's height of 200, not at the device
    // height of 180.
    down({100, 201.5});
    EXPECT_TRUE(canvas->getGestures().openRectSizing.getEdges().bottom);
    up({100, 201.5});
    // The view must let go of the owner before it is freed, or it would keep a dangling pointer
    // into TearDown.
    view->owner = nullptr;
    object_free(owner);
}

TEST_F(CanvasMouse, SizingTheInitialWindowRectangleIsOneUndoStep)
{
    double rect[4] = {50, 60, 300, 200};
    object_attr_setdouble_array(patcher, gensym("openrect"), 4, rect);
    t_object *controller = jpatcher_get_controller(patcher);
    // Taken before the press, to show at the end that one undo brings the stack back to where it
    // was.
    long undos = jpatchercontroller_canundo(controller);
    down({301.5, 100});
    EXPECT_TRUE(canvas->getGestures().openRectSizing.getEdges().right);
    EXPECT_FALSE(canvas->getGestures().openRectSizing.getEdges().bottom);
    // The transaction opens with the press, before anything has changed, and stays open over both
    // drags; that is what makes them one step.
    EXPECT_TRUE(transaction_open());
    // The pointer moves 50 to the right of the press, which gives a width of 350. It also moves 50
    // down, but the height stays 200 because only the right edge is held.
    drag({351.5, 150});
    double now[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(patcher, gensym("openrect"), 4, now);
    EXPECT_EQ((std::vector<double>{50, 60, 350, 200}), std::vector<double>(now, now + 4));
    // Following the pointer would give 300 - 701.5, a negative width, so the lower limit applies.
    drag({-400, 150}); // never below 5 by 5
    object_attr_getdouble_array(patcher, gensym("openrect"), 4, now);
    EXPECT_DOUBLE_EQ(5, now[2]);
    up({-400, 150}, 0, 1, true);
    EXPECT_FALSE(transaction_open());
    EXPECT_FALSE(canvas->getGestures().openRectSizing.getEdges().right);
    EXPECT_TRUE(jpatchercontroller_canundo(controller));
    EXPECT_STREQ("Change Initial Window Position", jpatchercontroller_topundoname(controller));
    // One undo goes back to 300, past both the 5 and the 350 in between.
    jpatchercontroller_undo(controller);
    object_attr_getdouble_array(patcher, gensym("openrect"), 4, now);
    EXPECT_DOUBLE_EQ(300, now[2]);
    EXPECT_EQ(undos, jpatchercontroller_canundo(controller));
    // Away from the edges a press is a rubber band.
    down({150, 100});
    EXPECT_FALSE(canvas->getGestures().openRectSizing.getEdges().right || canvas->getGestures().openRectSizing.getEdges().bottom);
    EXPECT_FALSE(transaction_open());
    up({150, 100});
}

// Runs the canvas of a patcher view made by bare_view(), where a double click can really add a box
// to the patcher. The canvas pointer is taken from the view's record, the size is set by hand, and
// the view is freed before the base class tears down what it was built on.
class ViewMouse : public viewtest::ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        view = bare_view();
        rec(view)->locked = 0;
        canvas = rec(view)->patchercomponent;
        canvas->setSize(600, 400);
    }
    void TearDown() override
    {
        object_free(view);
        ViewTest::TearDown();
    }
    // Builds a left-button event at a canvas point, converted to whole pixels of the content
    // component. The same point serves as the position and as the press position, so a drag made
    // here reports no distance of its own and the canvas has to remember where the press was. held
    // puts the event's time after the press time.
    juce::MouseEvent at(t_pt p, int flags, int clicks, juce::RelativeTime held = juce::RelativeTime())
    {
        int x = 0, y = 0;
        juce::Component *c = canvas->getContentComponent();
        canvas->canvasToComponentPosition(c, p.x, p.y, x, y);
        juce::Point<float> q{float(x), float(y)};
        juce::Time t = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), q, juce::ModifierKeys(flags | LEFT),
                                1.0f, 0, 0, 0, 0, c, c, t + held, q, t, clicks, false);
    }
    // The click count is handed over, not worked out from timing: a double click is one call with
    // 1 followed by one with 2.
    void click(t_pt p, int flags, int clicks)
    {
        canvas->mouseDown(at(p, flags, clicks));
        canvas->mouseUp(at(p, flags, clicks));
    }

    t_object *view = nullptr;
    vyl::editor::PatcherComponent *canvas = nullptr;
};

TEST_F(ViewMouse, ADoubleClickOnNothingPlacesANewObjectBoxAtTheSnappedPoint)
{
    double grid[2] = {15, 15};
    object_attr_setdouble_array(patcher, gensym("gridsize"), 2, grid);
    object_attr_setchar(view, gensym("gridsnap"), 1);
    struct Row {
        int first, second;
        bool made;
    };
    // A modifier on the first click alone is enough to prevent the box, as the third row shows.
    // The row that makes one has to stay last, because the patcher's last object is then taken to
    // be its box.
    for (Row row : {Row{SHIFT, SHIFT, false}, Row{OPTION, OPTION, false}, Row{SHIFT, 0, false}, Row{0, 0, true}}) {
        SCOPED_TRACE(row.first);
        long before = jpatcher_get_count(patcher);
        click({100, 100}, row.first, 1);
        click({107, 98}, row.second, 2);
        EXPECT_EQ(before + (row.made ? 1 : 0), jpatcher_get_count(patcher));
    }
    t_object *made = jpatcher_get_lastobject(patcher);
    t_rect r = {0, 0, 0, 0};
    jbox_get_patching_rect(made, &r);
    // On a grid of 15 the point (107, 98) goes to the nearest lines: 107 / 15 is about 7.1 and 98
    // / 15 about 6.5, and both round to 7, so 105. Rounding down would put y at 90.
    EXPECT_DOUBLE_EQ(105, r.x);
    EXPECT_DOUBLE_EQ(105, r.y);
    // The first click of the pair ran a rubber band: no box.
    long before = jpatcher_get_count(patcher);
    // A drag of 3 by 2 is enough to count as a band, and the second click lands close by, so only
    // the drag tells this pair from a double click.
    canvas->mouseDown(at({300, 300}, 0, 1));
    canvas->mouseDrag(at({303, 302}, 0, 1));
    canvas->mouseUp(at({303, 302}, 0, 1));
    click({301, 300}, 0, 2);
    EXPECT_EQ(before, jpatcher_get_count(patcher));
}

TEST_F(ViewMouse, APinchZoomsAroundThePointerAndNotBelowOne)
{
    juce::MouseEvent e = at({200, 100}, 0, 1);
    // The point's place is read before the zoom changes; the last check compares it with the place
    // after.
    int sx = 0, sy = 0;
    canvas->canvasToComponentPosition(canvas, 200, 100, sx, sy);
    // A pinch this slight leaves the zoom at exactly 1.
    canvas->mouseMagnify(e, 1.02f);
    EXPECT_DOUBLE_EQ(1.0, canvas->getZoomFactor());
    // The result is 2.0 and not 2.04, so nothing of the slight pinch before was carried over.
    canvas->mouseMagnify(e, 2.0f);
    EXPECT_DOUBLE_EQ(2.0, canvas->getZoomFactor());
    int nx = 0, ny = 0;
    canvas->canvasToComponentPosition(canvas, 200, 100, nx, ny);
    // The canvas point under the pointer is at the same place in the component at both zoom
    // factors, so the view has scrolled to make up for the growth.
    EXPECT_EQ(juce::Point<int>(sx, sy), juce::Point<int>(nx, ny));
}

} // namespace
