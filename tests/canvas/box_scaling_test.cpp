// The canvas's scaling tool: toggled by mode, its handles and move area by
// position (also zoomed), a drag of its bottom-right handle scaling
// positions and sizes (mode 0) or only positions (mode 1) from where the
// gesture began, one undo giving the boxes back, and the move tool's choice
// of the boxes below and to the right of its square.
#include "mouse_fixtures.h"

#include "box_scaling_component.h"
#include "vyl/internal/jbox.h"

namespace {

using namespace canvastest;
using vyl::editor::BoxScalingComponent;

// Two selected boxes of 50 by 20, at (0, 0) and (100, 80), span a frame of 150 by 100. The numbers
// expected in the tests below follow from that frame.
class BoxScaling : public MouseTest {
protected:
    void SetUp() override
    {
        MouseTest::SetUp();
        a = box("tui", 0, 0, 50, 20);
        b = box("tui", 100, 80, 50, 20);
        t_atom both[2];
        atom_setobj(both, a);
        atom_setobj(both + 1, b);
        canvas->setSelectedBoxes(2, both);
    }
    // Reads the rectangle from the box on every call, so a check after a drag or an undo sees the
    // current values.
    static t_rect rect(t_object *box)
    {
        t_rect r;
        jbox_get_patching_rect(box, &r);
        return r;
    }
    t_object *a = nullptr, *b = nullptr;
};

TEST_F(BoxScaling, TheSameModeTwiceTurnsTheToolOff)
{
    canvas->handle_scale_menu(BoxScalingComponent::SCALE_OBJECTS);
    EXPECT_TRUE(canvas->isScaleActive());
    EXPECT_FALSE(canvas->isScaleSpaceActive());
    EXPECT_TRUE(canvas->scalingHandlesActive());
    canvas->handle_scale_menu(BoxScalingComponent::SCALE_SPACING);
    EXPECT_TRUE(canvas->isScaleSpaceActive()) << "another mode replaces it";
    canvas->handle_scale_menu(BoxScalingComponent::SCALE_SPACING);
    // Choosing the active mode again removes the component altogether, so callers must expect null
    // here.
    EXPECT_EQ(canvas->getScalingComponent(), nullptr);
}

TEST_F(BoxScaling, HandlesAndTheMoveAreaAreFoundByPositionAtEveryZoom)
{
    for (double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        canvas->ZoomTo(zoom, false, t_pt{0, 0});
        BoxScalingComponent tool(canvas.get(), BoxScalingComponent::SCALE_OBJECTS, 0, nullptr, true);
        // The frame is in canvas units and stays 150 by 100 at both zooms; only the component's
        // own size follows the zoom.
        const t_rect &frame = tool.getRect();
        EXPECT_EQ(frame.width, 150);
        EXPECT_EQ(frame.height, 100);
        // The frame lies margin (6 canvas units) inside the component.
        const int m = int(6 * zoom), w = int(150 * zoom), h = int(100 * zoom);
        // At zoom 2 the margin is 12 pixels a side, so the width is 300 + 24 = 324.
        EXPECT_EQ(tool.getWidth(), w + 2 * m);
        struct Probe {
            int x, y;
            SizingMode expected;
        };
        // Positions are in the component's pixels. At zoom 1 the corners are (6, 6) and (156,
        // 106), and the last probe is (10, 6): 4 pixels from the corner, where the handle reaches
        // only 3.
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
        // With moving disallowed the inside of the frame belongs to no mode, and the component
        // must not take the click there.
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
    const Case cases[] = {
        {BoxScalingComponent::SCALE_OBJECTS, 0, 100, 40},
        {BoxScalingComponent::SCALE_SPACING, 0, 50, 20},
        {BoxScalingComponent::SCALE_SPACING, COMMAND, 100, 40}, // Command swaps the modes
    };
    for (const Case &c : cases) {
        // Mode and modifier in one number, since two of the cases share a mode.
        SCOPED_TRACE(int(c.mode) * 10 + (c.flags ? 1 : 0));
        canvas->handle_scale_menu(c.mode);
        BoxScalingComponent *tool = canvas->getScalingComponent();
        ASSERT_NE(tool, nullptr);
        const t_pt corner = {150, 100};
        tool->mouseDown(press_event(tool, corner, LEFT | c.flags, 1));
        // The first drag is a factor of 225 / 150 = 1.5, the second 300 / 150 = 2. Measured from
        // the start of the gesture, b ends at 100 * 2 = 200; multiplying the steps would put it at
        // 300.
        tool->mouseDrag(event(tool, {225, 150}, LEFT | c.flags, 1, true));
        tool->mouseDrag(event(tool, {300, 200}, LEFT | c.flags, 1, true));
        tool->mouseUp(event(tool, {300, 200}, LEFT | c.flags, 1, true));
        // The corner opposite the dragged handle stays fixed, and a lies on it.
        EXPECT_EQ(rect(a).x, 0);
        EXPECT_EQ(rect(a).y, 0);
        EXPECT_EQ(rect(b).x, 200);
        EXPECT_EQ(rect(b).y, 160);
        EXPECT_EQ(rect(b).width, c.width);
        EXPECT_EQ(rect(b).height, c.height);
        jpatchercontroller_undo(jpatcher_get_controller(patcher));
        EXPECT_EQ(rect(b).x, 100) << "one undo gives the boxes back";
        EXPECT_EQ(rect(b).width, 50);
        // Needed between the cases: the second and third use the same mode, and choosing it while
        // the tool is still there would turn it off.
        canvas->freeScalingComponent();
        canvas->setSelectedBoxes(0, nullptr);
        t_atom both[2];
        atom_setobj(both, a);
        atom_setobj(both + 1, b);
        canvas->setSelectedBoxes(2, both);
    }
}

TEST_F(BoxScaling, TheMoveToolTakesTheBoxesWhoseBulkLiesBelowAndRight)
{
    t_object *wide = box("tui", 0, 200, 100, 20);
    // The box spans 0 to 100 across. From 66 on, 34 units lie to the right and it is taken; from
    // 67 on, 33 do and it is not. Its top at 200 is below the point's 150 both times.
    for (int x : {66, 67}) {
        SCOPED_TRACE(x);
        int wx = 0, wy = 0;
        canvas->getZoomController()->canvasToWorld(x, 150, wx, wy);
        // Set before the tool is made, because the tool picks its boxes while it is constructed.
        canvas->mouseDownPoint = {wx, wy};
        BoxScalingComponent tool(canvas.get(), BoxScalingComponent::MOVE_BELOW_AND_RIGHT, 0, nullptr, true);
        const std::vector<t_object *> &taken = tool.getBoxes();
        const bool has = std::find(taken.begin(), taken.end(), wide) != taken.end();
        EXPECT_EQ(has, x == 66);
        // Only a and b were selected at the start, so the tool itself selects the wide box, and
        // that selection must not last into the second round.
        EXPECT_EQ(canvas->isBoxSelected(wide), x == 66);
    }
}

} // namespace
