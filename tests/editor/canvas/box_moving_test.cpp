// Moving and sizing boxes on the canvas: the axis lock, steps measured
// from the start, the two rectangles, bends among moved boxes, the one
// undo step, the size rules of growing boxes and of the object's own size
// check, the aspect ratio, and the drag-over badges.
#include <gtest/gtest.h>

#include <map>

#include <cmath>
#include <set>

#include "dragover_feedback_badge_component.h"
#include "mouse_fixtures.h"
#include "moving_boxes.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jbox.h"
#include "vyl/jpatchline.h"

namespace canvastest {
namespace {

// Most of these tests call the boxMove gesture directly with a begin, steps and an end; two send
// mouse events through down, drag and up instead. The gesture works on the canvas's selected
// boxes, so a test that moves or sizes anything fills the selection with select() first. For
// direct calls, Shift comes from JUCE's global modifier state, which shift() writes.
class BoxMoving : public MouseTest {
protected:
    void SetUp() override
    {
        MouseTest::SetUp();
        editorsupport::moving_boxes_init();
        // The current modifiers are static in JUCE and outlive a test, so a Shift left held would
        // lock the axis or hold the aspect in the next one.
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    }
    void TearDown() override
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        MouseTest::TearDown();
    }
    // A box has one rectangle for patching and one for presentation, picked here by attribute
    // name. The result starts as zeros, so a lookup that writes nothing gives an empty rectangle
    // and not stray values.
    static t_rect rect_of(t_object *b, const char *which = "patching_rect")
    {
        t_rect r = {0, 0, 0, 0};
        jbox_get_rect_for_sym(b, gensym(which), &r);
        return r;
    }
    static void set_rect(t_object *b, t_rect r, const char *which)
    {
        jbox_set_rect_for_sym(b, gensym(which), &r);
    }
    // Replaces the selection instead of adding to it, so a test that loops over rows never carries
    // a box along from the row before. Each box must already have its component on the canvas.
    void select(std::initializer_list<t_object *> boxes)
    {
        canvas->getSelectedBoxSet().deselectAll();
        for (t_object *b : boxes)
            canvas->getSelectedBoxSet().addToSelection(component(b));
    }
    // Overwrites the whole modifier state, so any other key counted as held is released too. The
    // gesture looks at this state during a step, which lets a test press or release Shift between
    // two steps.
    void shift(bool held)
    {
        juce::ModifierKeys::currentModifiers =
            held ? juce::ModifierKeys(juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
    }
    t_object *controller()
    {
        return jpatcher_get_controller(patcher);
    }
    /* The drag-over badge the box wears, null when none. */
    juce::Component *badge_of(t_object *b)
    {
        // The badge is found by an id built from the box's address, so it belongs to the box that
        // wears it and not to the other box involved. The format must match the id the canvas
        // gives its badges, or every lookup returns null.
        char id[64];
        snprintf(id, sizeof id, "%p_dofbadge", static_cast<void *>(b));
        return canvas->getPatchingToolsLayer()->findChildWithID(id);
    }
};

// With Shift, the smaller of the two distances decides. Distances of 5, 6 and 9 are dropped, while
// 12 is large enough to let the box move both ways. A tie such as (5, 5) goes to x. The last row
// repeats the first without Shift and keeps both distances.
TEST_F(BoxMoving, ShiftKeepsAMoveOnTheAxisThatLeads)
{
    struct Row {
        double dx, dy;
        bool shift;
        double wantX, wantY;
    } rows[] = {
        {30, 6, true, 30, 0}, {30, 12, true, 30, 12},  {5, 5, true, 5, 0},
        {6, 30, true, 0, 30}, {-30, -9, true, -30, 0}, {30, 6, false, 30, 6},
    };
    t_object *b = box("tui", 100, 100);
    select({b});
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.dx << ", " << row.dy << (row.shift ? " with Shift" : ""));
        canvas->getGestures().boxMove.beginMoveSelectedBoxes(false);
        // Shift goes down after the move has begun, so the lock has to be worked out in the step
        // and not at the start.
        shift(row.shift);
        canvas->getGestures().boxMove.moveBoxes(row.dx, row.dy);
        t_rect r = rect_of(b);
        EXPECT_DOUBLE_EQ(r.x, 100 + row.wantX);
        EXPECT_DOUBLE_EQ(r.y, 100 + row.wantY);
        EXPECT_DOUBLE_EQ(r.width, 40);
        shift(false);
        // Steps count from the start, so an offset of zero with Shift released puts the box back
        // at 100, 100, where the next row expects it.
        canvas->getGestures().boxMove.moveBoxes(0, 0);
        canvas->getGestures().boxMove.endMoveBoxes();
    }
}

// The middle box of a chain of three is dragged sideways with Shift. The first step must replace
// its two cords with one from top to bottom, and later steps must move only the box.
TEST_F(BoxMoving, AShiftDragPullsABoxOutOfItsChainAtTheFirstStep)
{
    t_object *top = box("tin", 100, 10), *mid = box("tin", 100, 100), *bottom = box("tin", 100, 200);
    connect(top, 0, mid, 0);
    connect(mid, 0, bottom, 0);
    select({mid});
    down(mid, {110, 110}, SHIFT);
    drag(mid, {190, 112}, SHIFT);
    EXPECT_TRUE(canvas->getGestures().boxMove.isMoving());
    EXPECT_NE(jpatcher_getpatchline(patcher, top, 0, bottom, 0), nullptr) << "its neighbours joined";
    EXPECT_EQ(jpatcher_getpatchline(patcher, top, 0, mid, 0), nullptr);
    EXPECT_EQ(jpatcher_getpatchline(patcher, mid, 0, bottom, 0), nullptr);
    drag(mid, {250, 112}, SHIFT);
    up(mid, {250, 112}, SHIFT, 1, true);
    // The pointer went from 110 to 250, so the box lies 140 to the right of its start at 100.
    EXPECT_DOUBLE_EQ(rect_of(mid).x, 240) << "the box moved on alone";
    EXPECT_FALSE(transaction_open());

    // A single undo has to bring back the position and both old cords and remove the joining cord,
    // so the extraction must fall inside the move's own transaction.
    jpatchercontroller_undo(controller());
    EXPECT_DOUBLE_EQ(rect_of(mid).x, 100) << "one step: the move and the extraction";
    EXPECT_NE(jpatcher_getpatchline(patcher, top, 0, mid, 0), nullptr);
    EXPECT_NE(jpatcher_getpatchline(patcher, mid, 0, bottom, 0), nullptr);
    EXPECT_EQ(jpatcher_getpatchline(patcher, top, 0, bottom, 0), nullptr);
}

TEST_F(BoxMoving, StepsAreFromTheStartAndOneUndoRestoresEveryBox)
{
    t_object *a = box("tui", 100, 100), *b = box("tui", 200, 150);
    select({a, b});
    canvas->getGestures().boxMove.beginMoveSelectedBoxes(true);
    EXPECT_TRUE(canvas->getGestures().boxMove.isMoving());
    EXPECT_TRUE(canvas->boundsFrozen);
    EXPECT_TRUE(transaction_open());
    // Every call passes the whole offset from the start, not an increment. Box a must end at 100 +
    // 37 = 137; if the steps were added up, it would be at 100 + 0.37 * 5050 = 1968.5.
    for (int k = 1; k <= 100; ++k)
        canvas->getGestures().boxMove.moveBoxes(0.37 * k, -0.21 * k);
    canvas->getGestures().boxMove.endMoveBoxes();
    EXPECT_FALSE(canvas->getGestures().boxMove.isMoving());
    EXPECT_FALSE(canvas->boundsFrozen);
    EXPECT_FALSE(transaction_open());
    EXPECT_DOUBLE_EQ(rect_of(a).x, 100 + 0.37 * 100);
    EXPECT_DOUBLE_EQ(rect_of(a).y, 100 - 0.21 * 100);
    EXPECT_DOUBLE_EQ(rect_of(b).x, 200 + 0.37 * 100);
    // The start position kept on the component belongs to one move and must be gone when that move
    // ends.
    EXPECT_FALSE(component(a)->getProperties().contains(vyl::editor::BoxMoveGesture::PROP_START_X));
    EXPECT_STREQ(jpatchercontroller_topundoname(controller()), "Move boxes");
    jpatchercontroller_undo(controller());
    EXPECT_DOUBLE_EQ(rect_of(a).x, 100);
    EXPECT_DOUBLE_EQ(rect_of(a).y, 100);
    EXPECT_DOUBLE_EQ(rect_of(b).x, 200);
    EXPECT_DOUBLE_EQ(rect_of(b).y, 150);
    // The hundred steps made one undo entry, and nothing from setting up the boxes is left beneath
    // it.
    EXPECT_FALSE(jpatchercontroller_canundo(controller()));
}

TEST_F(BoxMoving, TheCurrentBoxesAndASecondBeginThatEndsTheFirst)
{
    t_object *a = box("tui", 100, 100), *b = box("tui", 200, 100);
    select({a, b});
    canvas->getGestures().boxMove.beginMoveSelectedBoxes(false);
    long n = 0;
    t_atom *atoms = nullptr;
    // With a count of zero and a null pointer, the call supplies the array itself, and the caller
    // frees it below.
    EXPECT_EQ(canvas->getGestures().boxMove.getCurrentBoxes(&n, &atoms), 0);
    ASSERT_EQ(n, 2);
    // Compared as a set, since the order in which the boxes are returned is not part of what is
    // tested.
    std::set<t_object *> got = {static_cast<t_object *>(atom_getobj(atoms)),
                                static_cast<t_object *>(atom_getobj(atoms + 1))};
    EXPECT_EQ(got, (std::set<t_object *>{a, b}));
    // A count that is not zero is taken as the room in the caller's array. Room for 1 is too
    // little for 2 boxes, so the call fails, as it does without a count.
    long small = 1;
    EXPECT_EQ(canvas->getGestures().boxMove.getCurrentBoxes(&small, &atoms), -1);
    EXPECT_EQ(canvas->getGestures().boxMove.getCurrentBoxes(nullptr, &atoms), -1);
    sysmem_freeptr(atoms);
    canvas->getGestures().boxMove.moveBoxes(10, 10);
    canvas->getGestures().boxMove.beginMoveSelectedBoxes(false); // ends the move instead of starting one
    EXPECT_FALSE(canvas->getGestures().boxMove.isMoving());
    EXPECT_FALSE(transaction_open());
    canvas->getGestures().boxMove.moveBoxes(50, 50); // no move in progress: nothing
    // Only the step of 10 counts; the later step of 50 came after the move had ended.
    EXPECT_DOUBLE_EQ(rect_of(a).x, 110);
    // With no move in progress the call still succeeds and reports zero boxes.
    long none = 0;
    t_atom *empty = nullptr;
    EXPECT_EQ(canvas->getGestures().boxMove.getCurrentBoxes(&none, &empty), 0);
    EXPECT_EQ(none, 0);
}

// In presentation a move changes only the rectangle on show. With moving copies switched on, both
// rectangles are set from the shown start plus the offset, so the patching rectangle jumps to
// where the box appears.
TEST_F(BoxMoving, PresentationMovesKeepThePatchingRectanglesButForCopies)
{
    t_object *b = box("tui", 100, 100);
    object_attr_setlong(b, gensym("presentation"), 1);
    set_rect(b, {10, 10, 40, 20}, "presentation_rect");
    set_mode(false, true);
    select({b});
    canvas->getGestures().boxMove.beginMoveSelectedBoxes(true);
    canvas->getGestures().boxMove.moveBoxes(25, 5);
    canvas->getGestures().boxMove.endMoveBoxes();
    EXPECT_DOUBLE_EQ(rect_of(b, "presentation_rect").x, 35);
    EXPECT_DOUBLE_EQ(rect_of(b).x, 100);
    EXPECT_DOUBLE_EQ(rect_of(b).y, 100);
    // A copy made by an Option-drag moves both, both from the shown start.
    canvas->getGestures().boxMove.setMovingCopies(true);
    canvas->getGestures().boxMove.beginMoveSelectedBoxes(true);
    canvas->getGestures().boxMove.moveBoxes(5, 5);
    canvas->getGestures().boxMove.endMoveBoxes();
    // The flag is set apart from begin and end, so it is switched off by hand after the move.
    canvas->getGestures().boxMove.setMovingCopies(false);
    EXPECT_DOUBLE_EQ(rect_of(b, "presentation_rect").x, 40);
    // The shown rectangle started this move at 35, 15, and the step adds 5 to each. The patching
    // rectangle lands on the same 40, 20, not on 105, 105.
    EXPECT_DOUBLE_EQ(rect_of(b).x, 40);
    EXPECT_DOUBLE_EQ(rect_of(b).y, 20);
}

TEST_F(BoxMoving, ACordWithBothEndsMovedKeepsItsBendsRelative)
{
    t_object *a = box("tui", 100, 100), *b = box("tui", 100, 200), *c = box("tui", 300, 200);
    t_object *inside = connect(a, 0, b, 0), *outside = connect(a, 0, c, 0);
    ASSERT_TRUE(inside && outside);
    // Two bends as x, y pairs: (150, 150) and (150, 180).
    t_atom bends[4];
    atom_setfloat(bends, 150), atom_setfloat(bends + 1, 150), atom_setfloat(bends + 2, 150),
        atom_setfloat(bends + 3, 180);
    object_attr_setvalueof(inside, gensym("midpoints"), 4, bends);
    object_attr_setvalueof(outside, gensym("midpoints"), 4, bends);
    select({a, b});
    canvas->getGestures().boxMove.beginMoveSelectedBoxes(true);
    canvas->getGestures().boxMove.moveBoxes(10, 0);
    // The bends also count from the start of the move. The first goes to 150 + 30 = 180 and 150 +
    // 20 = 170; adding the earlier step of 10 would give 190.
    canvas->getGestures().boxMove.moveBoxes(30, 20);
    canvas->getGestures().boxMove.endMoveBoxes();
    t_pt got[2], kept[2];
    ASSERT_EQ(jpatchline_get_midpoints(inside, got, 2), 2);
    EXPECT_DOUBLE_EQ(got[0].x, 180);
    EXPECT_DOUBLE_EQ(got[0].y, 170);
    EXPECT_DOUBLE_EQ(got[1].y, 200);
    ASSERT_EQ(jpatchline_get_midpoints(outside, kept, 2), 2);
    EXPECT_DOUBLE_EQ(kept[0].x, 150); // one end stayed: the bends stay
    // The bends are part of the same undo step as the boxes, so one undo restores both.
    jpatchercontroller_undo(controller());
    ASSERT_EQ(jpatchline_get_midpoints(inside, got, 2), 2);
    EXPECT_DOUBLE_EQ(got[0].x, 150);
    EXPECT_DOUBLE_EQ(rect_of(a).x, 100);
}

TEST_F(BoxMoving, ABoxFreedMidDragFinishesTheMoveAndItsTransaction)
{
    t_object *a = box("tpress", 100, 100), *b = box("tpress", 200, 100);
    select({a, b});
    down(b, {210, 110});
    drag(b, {230, 120});
    ASSERT_TRUE(canvas->getGestures().boxMove.isMoving());
    // Frees one of the two moving boxes behind the gesture's back. The gesture must drop its whole
    // list at once, since it would otherwise hold a box that no longer exists, and it must close
    // the transaction.
    object_free(a);
    EXPECT_FALSE(canvas->getGestures().boxMove.isMoving());
    EXPECT_FALSE(transaction_open());
    EXPECT_TRUE(canvas->getGestures().boxMove.getBoxes().empty());
    // The button is released after the move has already finished. Box b stays where the drag put
    // it, 20 to the right of 200.
    up(b, {230, 120}, 0, 1, true);
    EXPECT_DOUBLE_EQ(rect_of(b).x, 220);
}

TEST_F(BoxMoving, TheLeftHandleOfABoxWithAMinimumWidthKeepsItsRightEdge)
{
    jpatcher_set_visibleviewcount(patcher, 1); // a box checks its sizes once it is shown
    t_object *b = box("tminwide", 100, 100, 60, 20);
    select({b});
    canvas->getGestures().boxMove.beginSizeSelectedBoxes(true, SIZING_LEFT);
    EXPECT_TRUE(transaction_open());
    // The right edge is at 100 + 60 = 160. The handle asks for a left edge at 150, so the minimum
    // width wins and the left edge must give way, not the right.
    canvas->getGestures().boxMove.sizeBoxes(50, 0); // would leave 10 wide
    t_rect r = rect_of(b);
    EXPECT_DOUBLE_EQ(r.width, editorsupport::min_wide_width);
    EXPECT_DOUBLE_EQ(r.x + r.width, 160);
    // Again measured from the start: the left edge goes to 100 - 20 = 80 and the width to 80, with
    // no trace of the clamped step before.
    canvas->getGestures().boxMove.sizeBoxes(-20, 0);
    EXPECT_DOUBLE_EQ(rect_of(b).x, 80);
    EXPECT_DOUBLE_EQ(rect_of(b).width, 80);
    canvas->getGestures().boxMove.endSizeBoxes();
    EXPECT_EQ(canvas->getGestures().boxMove.getSizingMode(), SIZING_NONE);
    EXPECT_FALSE(transaction_open());
    jpatchercontroller_undo(controller());
    EXPECT_DOUBLE_EQ(rect_of(b).x, 100);
    EXPECT_DOUBLE_EQ(rect_of(b).width, 60);
}

TEST_F(BoxMoving, HowEachKindOfBoxGrows)
{
    struct Row {
        const char *vylclass;
        bool shift;
        t_rect want; // after the bottom-right handle goes (20, 30)
    } rows[] = {
        {"tnogrow", false, {100, 100, 40, 20}},     {"tui", false, {100, 100, 60, 20}}, // sideways only
        {"tuigrowboth", false, {100, 100, 60, 50}},                                     // both ways, freely
        {"tuigrowboth", true, {100, 100, 100, 50}}, // Shift holds the aspect: the height leads
        {"tuigrowy", false, {100, 100, 100, 50}},   // always holds its aspect
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.vylclass << (row.shift ? " with Shift" : ""));
        t_object *b = box(row.vylclass, 100, 100);
        select({b});
        shift(row.shift);
        canvas->getGestures().boxMove.beginSizeSelectedBoxes(true, SIZING_BOTTOMRIGHT);
        canvas->getGestures().boxMove.sizeBoxes(20, 30);
        canvas->getGestures().boxMove.endSizeBoxes();
        shift(false);
        t_rect r = rect_of(b);
        EXPECT_DOUBLE_EQ(r.x, row.want.x);
        EXPECT_DOUBLE_EQ(r.y, row.want.y);
        EXPECT_DOUBLE_EQ(r.width, row.want.width);
        EXPECT_DOUBLE_EQ(r.height, row.want.height);
        // The next row places its box at the same spot, so this one is removed first.
        object_free(b);
    }
}

TEST_F(BoxMoving, ShiftSizingAOneLineTextBoxScalesItsFontUntilShiftIsReleased)
{
    t_object *b = box("ttext", 100, 100, 80, 20);
    // Read before sizing begins, as both font checks compare with the size the box started with.
    double font = jbox_get_fontsize(b);
    select({b});
    shift(true);
    canvas->getGestures().boxMove.beginSizeSelectedBoxes(true, SIZING_RIGHT);
    canvas->getGestures().boxMove.sizeBoxes(80, 0); // twice as wide: the height follows
    EXPECT_NEAR(jbox_get_fontsize(b), font * 2, 0.01);
    EXPECT_NEAR(rect_of(b).width, 160, 0.01);
    shift(false);
    // The same offset without Shift keeps the width of 160 but returns the font to its starting
    // size, so the scaling is worked out afresh at each step and can be taken back.
    canvas->getGestures().boxMove.sizeBoxes(80, 0);
    EXPECT_DOUBLE_EQ(jbox_get_fontsize(b), font);
    EXPECT_NEAR(rect_of(b).width, 160, 0.01);
    canvas->getGestures().boxMove.endSizeBoxes();
    EXPECT_FALSE(component(b)->getProperties().contains(vyl::editor::BoxMoveGesture::PROP_START_FONTSIZE));
}

TEST_F(BoxMoving, TheAspectRatioFollowsTheHandle)
{
    // The start is 2 to 1 with its centre at 120, 110. A side handle keeps the opposite side and
    // spreads the other axis evenly about the centre: dragging the right edge to 180 makes the
    // width 80, so the height becomes 40 and runs from 90 to 130. For a corner, 80 by 25 is led by
    // the width and gives 80 by 40, while 45 by 60 is led by the height and gives 120 by 60.
    const t_rect start = {100, 100, 40, 20};
    struct Row {
        SizingMode mode;
        double l, t, r, b;     // asked
        double wl, wt, wr, wb; // kept
    } rows[] = {
        {SIZING_RIGHT, 100, 100, 180, 120, 100, 90, 180, 130},
        {SIZING_LEFT, 60, 100, 140, 120, 60, 90, 140, 130},
        {SIZING_BOTTOM, 100, 100, 140, 140, 80, 100, 160, 140},
        {SIZING_TOP, 100, 80, 140, 120, 80, 80, 160, 120},
        // Corners: the opposite corner stays; the axis the pointer leads takes over.
        {SIZING_BOTTOMRIGHT, 100, 100, 180, 125, 100, 100, 180, 140},
        {SIZING_BOTTOMRIGHT, 100, 100, 145, 160, 100, 100, 220, 160},
        {SIZING_TOPLEFT, 60, 95, 140, 120, 60, 80, 140, 120},
        {SIZING_TOPLEFT, 95, 60, 140, 120, 20, 60, 140, 120},
        {SIZING_TOPRIGHT, 100, 95, 180, 120, 100, 80, 180, 120},
        {SIZING_TOPRIGHT, 100, 60, 145, 120, 100, 60, 220, 120},
        {SIZING_BOTTOMLEFT, 60, 100, 140, 125, 60, 100, 140, 140},
        {SIZING_BOTTOMLEFT, 95, 100, 140, 160, 20, 100, 140, 160},
        {SIZING_MOVE, 1, 2, 3, 4, 1, 2, 3, 4},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode << " asked " << row.l << ", " << row.t << ", " << row.r
                                        << ", " << row.b);
        // The edges are passed by reference and changed in place, so the row is copied first.
        double l = row.l, t = row.t, r = row.r, b = row.b;
        vyl::editor::BoxMoveGesture::constrainAspectRatio(row.mode, l, t, r, b, start);
        EXPECT_DOUBLE_EQ(l, row.wl);
        EXPECT_DOUBLE_EQ(t, row.wt);
        EXPECT_DOUBLE_EQ(r, row.wr);
        EXPECT_DOUBLE_EQ(b, row.wb);
    }
}

// The zone covers 300 to 400 across and 100 to 200 down. An offset of (10, 0) leaves the moved box
// at 110, well short of it, and (230, 20) puts it at 330, 120, inside. The badge sits on the moved
// box and names the zone as the other one.
TEST_F(BoxMoving, AMovedBoxOverOneThatReactsWearsABadgeUntilTheMoveEnds)
{
    t_object *zone = box("tdropzone", 300, 100, 100, 100), *moved = box("tui", 100, 100);
    select({moved});
    editorsupport::drop_answer() = 1;
    canvas->getGestures().boxMove.beginMoveSelectedBoxes(true);
    canvas->getGestures().boxMove.moveBoxes(10, 0);
    EXPECT_EQ(badge_of(moved), nullptr); // over nothing yet
    canvas->getGestures().boxMove.moveBoxes(230, 20);
    juce::Component *shown = badge_of(moved);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(static_cast<vyl::editor::DragoverFeedbackBadgeComponent *>(shown)->getOther(), zone);
    canvas->getGestures().boxMove.moveBoxes(240, 30); // still over it: the same badge moves along
    EXPECT_EQ(badge_of(moved), shown);
    // The answer changes while the box stays over the zone, so the zone has to be asked again at
    // every step and not only when the box enters it.
    editorsupport::drop_answer() = 0;
    canvas->getGestures().boxMove.moveBoxes(245, 30); // the zone no longer reacts
    EXPECT_EQ(badge_of(moved), nullptr);
    editorsupport::drop_answer() = 1;
    canvas->getGestures().boxMove.moveBoxes(250, 30);
    EXPECT_NE(badge_of(moved), nullptr);
    canvas->getGestures().boxMove.endMoveBoxes();
    EXPECT_EQ(badge_of(moved), nullptr);
}

// The roles are turned round: the box that reacts is the one being moved, so the badge goes on the
// box beneath and names the moved one. The zone is 60 wide and starts at 100, so an offset of 200
// puts it over the box at 300, and 400 carries it past.
TEST_F(BoxMoving, AMovedBoxThatReactsItselfBadgesTheBoxUnderIt)
{
    t_object *under = box("tui", 300, 100), *zone = box("tdropzone", 100, 100, 60, 60);
    select({zone});
    editorsupport::drop_answer() = 1;
    canvas->getGestures().boxMove.beginMoveSelectedBoxes(true);
    canvas->getGestures().boxMove.moveBoxes(10, 0);
    EXPECT_EQ(badge_of(under), nullptr);
    canvas->getGestures().boxMove.moveBoxes(200, 0);
    juce::Component *shown = badge_of(under);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(static_cast<vyl::editor::DragoverFeedbackBadgeComponent *>(shown)->getOther(), zone);
    canvas->getGestures().boxMove.moveBoxes(400, 0); // past it
    EXPECT_EQ(badge_of(under), nullptr);
    canvas->getGestures().boxMove.moveBoxes(200, 0);
    EXPECT_NE(badge_of(under), nullptr);
    canvas->getGestures().boxMove.endMoveBoxes();
    EXPECT_EQ(badge_of(under), nullptr);
}

TEST_F(BoxMoving, EachStepIsOneBulkUpdateSoACordWithBothEndsMovedChangesOnce)
{
    t_object *a = box("tout", 100, 100), *b = box("tin", 100, 200), *c = box("tin", 300, 200);
    t_object *both = connect(a, 0, b, 0), *one = connect(a, 1, c, 0);
    std::map<t_object *, int> changes;
    // A copy, because the function it came from is replaced next and the replacement calls this
    // one. The replacement also refers to locals of this test, so the old function must be put
    // back before the test returns.
    auto forwardToCanvas = *view->forward;
    *view->forward = [&](t_symbol *kind, t_symbol *event, t_object *object) {
        if (kind == gensym("line") && event == gensym("linechanged"))
            ++changes[object];
        forwardToCanvas(kind, event, object);
    };
    select({a, b});
    canvas->getGestures().boxMove.beginMoveSelectedBoxes(false);
    for (int step = 1; step <= 3; ++step) {
        canvas->getGestures().boxMove.moveBoxes(10 * step, 5 * step);
        // Box a and box b both pull on this cord, so without the bulk update it could be told
        // twice in a step. The count is read straight after the step, so the notice must arrive
        // before moveBoxes returns.
        EXPECT_EQ(step, changes[both]) << "both ends moved, told once a step";
        EXPECT_EQ(step, changes[one]);
    }
    canvas->getGestures().boxMove.endMoveBoxes();
    *view->forward = forwardToCanvas;
}

} // namespace
} // namespace canvastest
