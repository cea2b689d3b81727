// Sizing grips: which a selected box gets in each mode and for each grow
// flag, their size at each zoom, their place on the box's border, their
// look, the press they hand to the canvas, their components made only for
// boxes in sight, and the box snap margin preference of the canvas.
#include <gtest/gtest.h>

#include "canvas_fixtures.h"
#include "vyl/preferences.h"

namespace {

using namespace canvastest;
using vyl::editor::BoxSizingComponent;

// Tests here read grips back from the canvas as text or rectangles, so an expectation covers both
// which grips exist and the order they were made in. The canvas and its boxes come from
// CanvasTest.
class SizingGrips : public CanvasTest {
protected:
    // "mode@position" of each grip of the box, in the order made.
    std::vector<std::string> grips(t_object *b)
    {
        // The mode comes first and the position second, because the two can differ: "3@2" is a
        // grip at position 2 that sizes in mode 3.
        std::vector<std::string> out;
        for (BoxSizingComponent *g : canvas->getBoxSizingComponents(component(b)))
            out.push_back(std::to_string(g->getSizingMode()) + "@" + std::to_string(g->getPosition()));
        return out;
    }
    t_object *selected(const char *vylclass, bool inPresentation)
    {
        // The same rectangle serves as patching and as presentation rectangle, so expected
        // coordinates hold in both modes. The box is selected last, once the mode is settled, so
        // its grips are made for that mode. A call for presentation leaves the canvas in
        // presentation.
        t_object *b = box(vylclass, 100, 100, 100, 20);
        if (inPresentation) {
            t_rect r = {100, 100, 100, 20};
            jbox_set_presentation_rect(b, &r);
            object_attr_setchar(b, gensym("presentation"), 1);
            set_mode(false, true);
        }
        canvas->getSelectedBoxSet().addToSelection(component(b));
        return b;
    }
    // A grip's canvas rectangle.
    t_rect rect_of(BoxSizingComponent *g)
    {
        t_rect r;
        g->getBoundsCanvasRelative(r.x, r.y, r.width, r.height);
        return r;
    }
};

TEST_F(SizingGrips, EachModeAndGrowFlagGetsItsGrips)
{
    using List = std::vector<std::string>;
    // A plain box being patched gets grips at positions 0, 2, 4 and 6, yet their modes are 7 or 3.
    // With a grow flag the mode equals the position. Vectors compare in order, so the eight grips
    // of the last row must come with 3, 7, 1 and 5 before the even ones.
    struct Case {
        const char *vylclass;
        bool presentation;
        List made;
    } cases[] = {
        {"tui", false, {"7@0", "3@2", "3@4", "7@6"}},
        {"tuigrowy", false, {"0@0", "2@2", "4@4", "6@6"}},
        {"tuigrowboth", false, {"0@0", "2@2", "4@4", "6@6"}},
        {"tui", true, {"3@3", "7@7"}},
        {"tuigrowy", true, {"0@0", "2@2", "4@4", "6@6"}},
        {"tuigrowboth", true, {"3@3", "7@7", "1@1", "5@5", "0@0", "2@2", "4@4", "6@6"}},
    };
    for (const Case &c : cases) {
        // A presentation row leaves the canvas in presentation, and selected() never switches
        // back, so each row starts again from patching.
        set_mode(false, false);
        t_object *b = selected(c.vylclass, c.presentation);
        EXPECT_EQ(c.made, grips(b)) << c.vylclass << (c.presentation ? " in presentation" : "");
        // Deselecting has to drop the grips at once. It also keeps the next row down to a single
        // selected box.
        canvas->getSelectedBoxSet().deselect(component(b));
        EXPECT_TRUE(grips(b).empty());
    }
}

TEST_F(SizingGrips, AModeSwitchLeavesOnlyTheNewModesGrips)
{
    t_object *b = selected("tui", false);
    // The box is already selected and has its four patching grips when it joins the presentation,
    // so the switch itself must replace them.
    object_attr_setchar(b, gensym("presentation"), 1);
    set_mode(false, true);
    EXPECT_EQ((std::vector<std::string>{"3@3", "7@7"}), grips(b));
    // Counting the layer's children shows that the four old components have left the layer, not
    // merely the box's list.
    EXPECT_EQ(2, canvas->getHideWhenDraggingLayer()->getNumChildComponents());
}

TEST_F(SizingGrips, AGripIsEightUnitsButNeverUnderTwoPixels)
{
    t_object *b = selected("tui", false);
    // The side is in canvas units and works out as the larger of 8 and 2 / zoom: at 0.25 both give
    // 8, at 0.2 two pixels need 2 / 0.2 = 10.
    struct Case {
        double zoom, side;
    } cases[] = {{1.0, 8}, {0.25, 8}, {0.2, 10}};
    for (const Case &c : cases) {
        canvas->ZoomTo(c.zoom, false, {0, 0});
        EXPECT_DOUBLE_EQ(c.side, BoxSizingComponent::getSquareSizeForBox(component(b))) << c.zoom;
        // In pixels the widths are 8, 2 and 2. The grip was made before the zoom, so it must be
        // resized with it.
        EXPECT_EQ(juce::roundToInt(c.side * c.zoom), canvas->getBoxSizingComponents(component(b))[0]->getWidth());
    }
}

TEST_F(SizingGrips, GripsSitOnTheMiddleOfTheBorder)
{
    t_object *b = selected("tuigrowboth", true); // all eight
    std::vector<BoxSizingComponent *> all = canvas->getBoxSizingComponents(component(b));
    // Reads the rectangle anew on each call, but from pointers fetched once, so the check after
    // the move also relies on the box keeping its grip components. A position without a grip gives
    // an all-zero rectangle, which fails the expectations.
    auto at = [&](SizingMode position) {
        for (BoxSizingComponent *g : all)
            if (g->getPosition() == position)
                return rect_of(g);
        return t_rect{};
    };
    // The box is 100, 100, 100 by 20 with a 1-unit border: half of it in.
    EXPECT_DOUBLE_EQ(146, at(SIZING_BOTTOM).x);
    // The left edge at 100, plus half the border, less half of the 8-unit grip, gives 96.5. Along
    // a side the grip is centred instead: 100 + 50 - 4 = 146 for the bottom one.
    EXPECT_DOUBLE_EQ(100 + 0.5 - 4, at(SIZING_TOPLEFT).x);
    EXPECT_DOUBLE_EQ(100 + 0.5 - 4, at(SIZING_TOPLEFT).y);
    EXPECT_DOUBLE_EQ(200 - 0.5 - 4, at(SIZING_RIGHT).x);
    EXPECT_DOUBLE_EQ(110 - 4, at(SIZING_RIGHT).y);
    EXPECT_DOUBLE_EQ(120 - 0.5 - 4, at(SIZING_BOTTOMLEFT).y);
    // They follow the box.
    t_rect moved = {150, 100, 100, 20};
    jbox_set_patching_rect(b, &moved);
    jbox_set_presentation_rect(b, &moved);
    EXPECT_DOUBLE_EQ(196, at(SIZING_BOTTOM).x);
}

TEST_F(SizingGrips, WhiteAtSevenTenthsOutlinedAtOneHalf)
{
    for (bool presentation : {false, true}) {
        set_mode(false, false);
        t_object *b = selected("tui", presentation);
        BoxSizingComponent *g = canvas->getBoxSizingComponents(component(b))[0];
        juce::Image image = g->createComponentSnapshot(g->getLocalBounds(), false, 1.0f);
        // On the 8-pixel grip, (4, 4) lies well inside the fill and (0, 4) on the left outline.
        juce::Colour inside = image.getPixelAt(4, 4), edge = image.getPixelAt(0, 4);
        EXPECT_NEAR(0.7 * 255, inside.getAlpha(), 2);
        EXPECT_NEAR(255, inside.getRed(), 3);
        // The outline's pixel: half covered by the fill, then black over it.
        double alpha = presentation ? 1.0 : 0.5;
        // Half of the 0.7 fill is 0.35. While patching, the alpha is 0.5 + 0.35 * 0.5 = 0.675,
        // about 172 of 255. Red is divided by that alpha because getPixelAt returns a colour that
        // is not premultiplied: 0.175 / 0.675 * 255 is about 66. In presentation the outline is
        // opaque black.
        EXPECT_NEAR((alpha + 0.35 * (1 - alpha)) * 255, edge.getAlpha(), 3) << presentation;
        EXPECT_NEAR(0.35 * (1 - alpha) * 255 / (alpha + 0.35 * (1 - alpha)), edge.getRed(), 4) << presentation;
        canvas->getSelectedBoxSet().deselectAll();
    }
}

TEST_F(SizingGrips, APressReachesTheCanvasAsASizerHitWithItsMode)
{
    t_object *b = selected("tui", false);
    BoxSizingComponent *g = canvas->getBoxSizingComponents(component(b))[1]; // mode 3 at 2
    juce::MouseInputSource mouse = juce::Desktop::getInstance().getMainMouseSource();
    juce::Time now = juce::Time::getCurrentTime();
    juce::MouseEvent e(mouse, {2, 2}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 1.0f, 0, 0, 0, 0, g,
                       g, now, {2, 2}, now, 1, false);
    g->mouseDown(e);
    EXPECT_EQ(component(b), canvas->mouseDownComponent.getComponent());
    EXPECT_EQ(HITTEST_SIZER, canvas->mouseDownHit);
    // The index carries the grip's mode, 3, and not its position, 2.
    EXPECT_EQ(SIZING_RIGHT, canvas->mouseDownIndex);
    g->mouseUp(e);
    EXPECT_EQ(HITTEST_NONE, canvas->mouseDownHit);
}

// Grip components exist only for selected boxes the view shows, and come
// and go as the view scrolls or zooms and as the boxes move.
TEST_F(SizingGrips, OnlyBoxesInSightHaveGripComponents)
{
    t_object *near = box("tui", 100, 100, 100, 20), *far = box("tui", 2000, 1500, 100, 20);
    // Brings the canvas bounds up to date with the far box before the test scrolls there.
    canvas->doUpdateBounds();
    canvas->getSelectedBoxSet().addToSelection(component(near));
    canvas->getSelectedBoxSet().addToSelection(component(far));
    auto shown = [&] { return std::make_pair(grips(near).size(), grips(far).size()); };
    using Shown = std::pair<size_t, size_t>;
    EXPECT_EQ(Shown(4, 0), shown());
    // Both boxes are selected, but only the near one adds children to the layer.
    EXPECT_EQ(4, canvas->getHideWhenDraggingLayer()->getNumChildComponents());

    t_pt there = {1800, 1400};
    canvas->scrollViewportTo(&there, false);
    EXPECT_EQ(Shown(0, 4), shown()) << "scrolled to the far box";
    EXPECT_EQ((std::vector<std::string>{"7@0", "3@2", "3@4", "7@6"}), grips(far));

    // Only the box moves here, not the view, so the move alone must make its grips.
    t_rect beside = {1850, 1450, 100, 20};
    jbox_set_patching_rect(near, &beside);
    EXPECT_EQ(Shown(4, 4), shown()) << "the near box moved into sight";
    EXPECT_DOUBLE_EQ(1850 + 0.5 - 4, rect_of(canvas->getBoxSizingComponents(component(near))[0]).x);

    t_pt origin = {0, 0};
    canvas->scrollViewportTo(&origin, false);
    // At a quarter the view spans four times as much canvas each way, and the boxes at 1850 and
    // 2000 land near 462 and 500 pixels.
    canvas->ZoomTo(0.25, false, {0, 0});
    EXPECT_EQ(Shown(4, 4), shown()) << "both in sight at a quarter";
    canvas->ZoomTo(1.0, false, {0, 0});
    canvas->scrollViewportTo(&origin, false);
    EXPECT_EQ(Shown(0, 0), shown()) << "neither in sight";

    // A grip made while the boxes move stays hidden until the move ends.
    auto &move = canvas->getGestures().boxMove;
    move.beginMoveSelectedBoxes(false);
    // Takes the near box from 1850, 1450 to 150, 150 and the far one from 2000, 1500 to 300, 200,
    // both inside the view at the origin.
    move.moveBoxes(-1700, -1300);
    // An assertion, since the next line indexes the first grip of the far box.
    ASSERT_EQ(Shown(4, 4), shown()) << "moved into sight";
    EXPECT_FALSE(canvas->getBoxSizingComponents(component(far))[0]->isVisible());
    move.endMoveBoxes();
    EXPECT_TRUE(canvas->getBoxSizingComponents(component(far))[0]->isVisible());

    canvas->getSelectedBoxSet().deselect(component(far));
    EXPECT_EQ(Shown(4, 0), shown());
    EXPECT_EQ(4, canvas->getHideWhenDraggingLayer()->getNumChildComponents());
    canvas->getSelectedBoxSet().deselectAll();
    EXPECT_EQ(0, canvas->getHideWhenDraggingLayer()->getNumChildComponents());
}

TEST_F(SizingGrips, TheSnapMarginPreferenceStoresNoNegativeValue)
{
    preferences_setlong("patcher_boxsnapmargin", 5);
    EXPECT_EQ(5, PatcherComponent::s_boxsnapmargin);
    // A negative value is raised to 0 both in the static the canvas reads and in the stored
    // preference.
    preferences_setlong("patcher_boxsnapmargin", -3);
    EXPECT_EQ(0, PatcherComponent::s_boxsnapmargin);
    EXPECT_EQ(0, preferences_getlong("patcher_boxsnapmargin"));
    preferences_setatoms("patcher_boxsnapmargin", 0, nullptr);
    EXPECT_EQ(0, PatcherComponent::s_boxsnapmargin);
    // The preference outlives this test, so it is left at 2 and not at 0.
    preferences_setlong("patcher_boxsnapmargin", 2);
}

} // namespace
