// The canvas's scaling tool: toggled by mode and by a rubber band ended
// with Command, its handles and move area by
// position (also zoomed), a drag of its bottom-right handle scaling
// positions and sizes (mode 0) or only positions (mode 1) from where the
// gesture began, one undo giving the boxes back, and the move tool's choice
// of the boxes below and to the right of its square.
#include "mouse_fixtures.h"

#include "box_scaling_component.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jclue.h"
#include "vyl/internal/translation.h"
#include "vyl/preferences.h"

namespace {

using namespace canvastest;
using vyl::editor::BoxScalingComponent;

// Two boxes, both selected, whose common frame is 150 by 100 from the origin: `a` fills its
// top-left corner and `b`, from (100, 80) to (150, 100), its bottom-right. The numbers in the
// tests follow from this frame.
class BoxScaling : public MouseTest {
protected:
    void SetUp() override
    {
        MouseTest::SetUp();
        a = box("tui", 0, 0, 50, 20);
        b = box("tui", 100, 80, 50, 20);
        // The canvas takes a selection as an array of atoms, each holding a box object.
        t_atom both[2];
        atom_setobj(both, a);
        atom_setobj(both + 1, b);
        canvas->setSelectedBoxes(2, both);
    }
    static t_rect rect(t_object *box)
    {
        t_rect r;
        jbox_get_patching_rect(box, &r);
        return r;
    }
    t_object *a = nullptr, *b = nullptr;
};

// A rubber band ended with Command shows the tool around what it took;
// the press of a plain band lets go of the boxes, and so of the tool.
TEST_F(BoxScaling, ARubberBandEndedWithCommandShowsTheTool)
{
    // The press is clear of both boxes. The band then spans (40, 10) to (175, 130), which holds
    // all of `b` but only a corner of `a`, so touching a box is enough to take it.
    down({175, 130}, COMMAND);
    drag({120, 90}, COMMAND);
    drag({40, 10}, COMMAND);
    up({40, 10}, COMMAND, 1, true);
    EXPECT_EQ(2u, selected().size());
    EXPECT_TRUE(canvas->isScaleActive());
    down({175, 130});
    drag({120, 90});
    drag({40, 10});
    up({40, 10}, 0, 1, true);
    // The same band without Command leaves no tool at all, neither a new one nor the one from the
    // first gesture.
    EXPECT_EQ(nullptr, canvas->getScalingComponent());
}

TEST_F(BoxScaling, TheSameModeTwiceTurnsTheToolOff)
{
    // The menu call works as a switch: no tool gives one, another mode replaces it, the same mode
    // removes it.
    canvas->handle_scale_menu(BoxScalingComponent::SCALE_OBJECTS);
    EXPECT_TRUE(canvas->isScaleActive());
    EXPECT_FALSE(canvas->isScaleSpaceActive());
    EXPECT_TRUE(canvas->scalingHandlesActive());
    canvas->handle_scale_menu(BoxScalingComponent::SCALE_SPACING);
    EXPECT_TRUE(canvas->isScaleSpaceActive()) << "another mode replaces it";
    canvas->handle_scale_menu(BoxScalingComponent::SCALE_SPACING);
    EXPECT_EQ(canvas->getScalingComponent(), nullptr);
}

TEST_F(BoxScaling, HandlesAndTheMoveAreaAreFoundByPositionAtEveryZoom)
{
    for (double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        canvas->ZoomTo(zoom, false, t_pt{0, 0});
        // Built directly and not through the menu, so the tool lives for one pass and is made with
        // the canvas already at the zoom under test.
        BoxScalingComponent tool(canvas.get(), BoxScalingComponent::SCALE_OBJECTS, 0, nullptr, true);
        const t_rect &frame = tool.getRect();
        // The frame is kept in canvas units and so is the same at both zooms, while the
        // component's size below is in screen pixels: at zoom 2, 300 + 2 * 12 = 324 wide.
        EXPECT_EQ(frame.width, 150);
        EXPECT_EQ(frame.height, 100);
        // The frame lies margin (6 canvas units) inside the component.
        const int m = int(6 * zoom), w = int(150 * zoom), h = int(100 * zoom);
        EXPECT_EQ(tool.getWidth(), w + 2 * m);
        struct Probe {
            int x, y;
            SizingMode expected;
        };
        // Positions are in the component's pixels. The last probe is at x = 10 for zoom 1 and x =
        // 19 for zoom 2: still on the frame's top edge, but past the corner handle, whose half
        // side grows with the zoom.
        const Probe probes[] = {
            {m, m, SIZING_TOPLEFT},
            {m + w, m + h, SIZING_BOTTOMRIGHT},
            {m + w / 2, m, SIZING_TOP},
            {m, m + h / 2, SIZING_LEFT},
            {m + w / 2, m + h / 2, SIZING_MOVE},
            {m + int(3 * zoom) + 1, m, SIZING_MOVE}, // just past the handle's half side
        };
        for (const Probe &p : probes)
            EXPECT_EQ(tool.sizingModeForPosition(p.x, p.y), p.expected) << p.x << ", " << p.y;
        // With moving disallowed the inside belongs to no mode, and hitTest() must agree with
        // sizingModeForPosition().
        tool.setAllowMoveSizingMode(false);
        EXPECT_EQ(tool.sizingModeForPosition(m + w / 2, m + h / 2), SIZING_NONE);
        EXPECT_FALSE(tool.hitTest(m + w / 2, m + h / 2)) << "clicks fall through to the canvas";
    }
}

TEST_F(BoxScaling, DraggingTheBottomRightHandleScalesFromTheStart)
{
    struct Case {
        BoxScalingComponent::Mode mode;
        int flags;
        double width, height;
    };
    // The drag doubles the frame, so b's position doubles in each row. The width and height tell
    // the modes apart: 100 by 40 where sizes scale, 50 by 20 where only positions do.
    const Case cases[] = {
        {BoxScalingComponent::SCALE_OBJECTS, 0, 100, 40},
        {BoxScalingComponent::SCALE_SPACING, 0, 50, 20},
        {BoxScalingComponent::SCALE_SPACING, COMMAND, 100, 40}, // Command swaps the modes
    };
    for (const Case &c : cases) {
        // A distinct number for each row: the mode times ten, plus one when Command is held.
        SCOPED_TRACE(int(c.mode) * 10 + (c.flags ? 1 : 0));
        canvas->handle_scale_menu(c.mode);
        BoxScalingComponent *tool = canvas->getScalingComponent();
        ASSERT_NE(tool, nullptr);
        const t_pt corner = {150, 100};
        tool->mouseDown(press_event(tool, corner, LEFT | c.flags, 1));
        // This first step reaches 1.5 times the frame, the next 2 times. Both must count from the
        // boxes as they were at the press: b ends at x = 200, whereas doubling the result of the
        // first step, 150, would give 300.
        tool->mouseDrag(event(tool, {225, 150}, LEFT | c.flags, 1, true));
        tool->mouseDrag(event(tool, {300, 200}, LEFT | c.flags, 1, true));
        tool->mouseUp(event(tool, {300, 200}, LEFT | c.flags, 1, true));
        // The corner opposite the dragged handle stays put, and `a` sits in it.
        EXPECT_EQ(rect(a).x, 0);
        EXPECT_EQ(rect(a).y, 0);
        EXPECT_EQ(rect(b).x, 200);
        EXPECT_EQ(rect(b).y, 160);
        EXPECT_EQ(rect(b).width, c.width);
        EXPECT_EQ(rect(b).height, c.height);
        jpatchercontroller_undo(jpatcher_get_controller(patcher));
        EXPECT_EQ(rect(b).x, 100) << "one undo gives the boxes back";
        EXPECT_EQ(rect(b).width, 50);
        // The last two rows use the same mode, and choosing a mode twice turns the tool off;
        // without freeing the tool here the last row would find none. The selection is then made
        // anew on the restored boxes.
        canvas->freeScalingComponent();
        canvas->setSelectedBoxes(0, nullptr);
        t_atom both[2];
        atom_setobj(both, a);
        atom_setobj(both + 1, b);
        canvas->setSelectedBoxes(2, both);
    }
}

// Without bubbles a drag reports its change in the clue window, in the
// words of the translation table.
TEST_F(BoxScaling, TheReportOfADragIsInTheTranslatedWords)
{
    t_hashtab *table = hashtab_new(0);
    // The values are symbols cast to object pointers, so the table is flagged as holding data and
    // not objects.
    hashtab_flags(table, OBJ_FLAG_DATA);
    for (auto [english, german] : {std::pair<const char *, const char *>{"width", "Breite"},
                                   {"height", "H\xc3\xb6he"},
                                   {"Scale Objects", "Objekte skalieren"},
                                   {"Scale Object Spacing", "Abst\xc3\xa4nde skalieren"},
                                   {"Move Objects", "Objekte bewegen"}})
        hashtab_store(table, gensym(english), reinterpret_cast<t_object *>(gensym(german)));
    translation_core_map(table);
    // Turns the bubbles off, so that the report goes to the clue window read below.
    preferences_setlong("layoutbubbles", 0);
    struct Case {
        BoxScalingComponent::Mode mode;
        t_pt from, to;
        const char *title, *info;
    };
    // Doubling both sides gives 200%. In the spacing row b moves to (200, 160) but stays 50 by 20,
    // so the span is 250 / 150 = 166.7% and 180 / 100 = 180%. The last row presses in the frame's
    // middle, which moves the boxes, and reports the offsets 105 - 75 = 30 and 40 - 50 = -10.
    const Case cases[] = {
        {BoxScalingComponent::SCALE_OBJECTS, {150, 100}, {300, 200}, "Objekte skalieren",
         "Breite=200.0% H\xc3\xb6he=200.0%"},
        // The boxes keep their size: the span is 250 by 180.
        {BoxScalingComponent::SCALE_SPACING, {150, 100}, {300, 200}, "Abst\xc3\xa4nde skalieren",
         "Breite=166.7% H\xc3\xb6he=180.0%"},
        {BoxScalingComponent::SCALE_OBJECTS, {75, 50}, {105, 40}, "Objekte bewegen", "\xce\x94x=30 \xce\x94y=-10"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        // Emptied first, so that a text left by the row before cannot pass for this one's.
        jclue_clear();
        canvas->handle_scale_menu(c.mode);
        BoxScalingComponent *tool = canvas->getScalingComponent();
        ASSERT_NE(tool, nullptr);
        tool->mouseDown(press_event(tool, c.from, LEFT, 1));
        tool->mouseDrag(event(tool, c.to, LEFT, 1, true));
        const char *headline = nullptr, *text = nullptr;
        // Read between the drag and the release, while the gesture is still reporting.
        jclue_getshown(nullptr, &headline, &text);
        EXPECT_STREQ(headline, c.title);
        EXPECT_STREQ(text, c.info);
        tool->mouseUp(event(tool, c.to, LEFT, 1, true));
        // Gives the boxes back their places and sizes, so each row's percentages start from the
        // 150 by 100 frame.
        jpatchercontroller_undo(jpatcher_get_controller(patcher));
        canvas->freeScalingComponent();
        t_atom both[2];
        atom_setobj(both, a);
        atom_setobj(both + 1, b);
        canvas->setSelectedBoxes(2, both);
    }
    // The table is taken out of use before it is freed, so that no later translation looks into
    // freed memory.
    translation_core_map(nullptr);
    object_free(table);
}

TEST_F(BoxScaling, TheMoveToolTakesTheBoxesWhoseBulkLiesBelowAndRight)
{
    // The box spans x from 0 to 100 and lies below the press at y = 150, so only the horizontal
    // share decides.
    t_object *wide = box("tui", 0, 200, 100, 20);
    for (int x : {66, 67}) {
        SCOPED_TRACE(x);
        int wx = 0, wy = 0;
        canvas->getZoomController()->canvasToWorld(x, 150, wx, wy);
        // The tool takes the corner of its square from the canvas's press point, in world
        // coordinates, so the point is converted and set before the tool is built.
        canvas->mouseDownPoint = {wx, wy};
        BoxScalingComponent tool(canvas.get(), BoxScalingComponent::MOVE_BELOW_AND_RIGHT, 0, nullptr, true);
        const std::vector<t_object *> &taken = tool.getBoxes();
        const bool has = std::find(taken.begin(), taken.end(), wide) != taken.end();
        // At 66 there are 34 of the box's 100 units to the right and it is taken; at 67 there are
        // 33 and it is left out.
        EXPECT_EQ(has, x == 66);
        // The canvas's selection must match the tool's list of boxes, both when the box is taken
        // and when it is not.
        EXPECT_EQ(canvas->isBoxSelected(wide), x == 66);
    }
}

} // namespace
