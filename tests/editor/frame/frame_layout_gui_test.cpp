// The frame's layout: where the canvas goes with and without bars, toolbar
// modes and kiosk mode; the conversions between frame and canvas bounds;
// and the positioners that tie the bars to their neighbours.
#include <gtest/gtest.h>

#include <random>

#include "component_positioner.h"
#include "frame_fixtures.h"
#include "view_fixtures.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatcher_error.h"

namespace {

using namespace frametest;
using vyl::editor::ComponentPositioner;

// Checks where the frame puts its canvas, bars and toolbars by changing one setting at a time and
// comparing pixel rectangles. FrameLayout drives a 600 by 400 frame built by hand, while
// FrameInAView takes the frame a view made for itself and steers it through the attributes of the
// patcher and the view. The find bar slides in by animation, so the tests that show it wait for
// the animations to end before they read any bounds. The positioner tests in between need neither
// frame nor patcher, just two plain components.
class FrameLayout : public FrameTest {};

TEST_F(FrameLayout, WithoutToolbarsTheCanvasFillsTheFrameLessTheTopBars)
{
    EXPECT_EQ(juce::Rectangle<int>(0, 0, 600, 400), canvas->getBounds());
    EXPECT_EQ(0, frame->getHeightOfAllTopBars());
    for (int side = 0; side < 4; ++side)
        EXPECT_FALSE(frame->getPatcherToolbarComponent(side)->isVisible()) << side;
    // Sides run from 0 to 3; the first number past them answers null instead of a toolbar.
    EXPECT_EQ(nullptr, frame->getPatcherToolbarComponent(4));
    frame->setFindVisible(true, false);
    // Without this wait the bounds below could be read in the middle of the find bar's animation.
    settle();
    EXPECT_TRUE(frame->isFindVisible());
    EXPECT_EQ(26, frame->getHeightOfAllTopBars());
    // The bar's 26 pixels come off the canvas: its top moves to 26 and its height drops to 400 -
    // 26 = 374.
    EXPECT_EQ(juce::Rectangle<int>(0, 26, 600, 374), canvas->getBounds());
    EXPECT_EQ(juce::Rectangle<int>(0, 0, 600, 26), frame->getFindContainer().getBounds());
}

TEST_F(FrameLayout, CanvasAndFrameBoundsConvertBothWaysWithTheDrawerClosedAndOpen)
{
    frame->setFindVisible(true, false);
    settle();
    juce::Component content;
    // The fixed seed gives the same rectangles on each run, so a failure can be repeated.
    std::mt19937 random(71);
    std::uniform_int_distribution<int> coordinate(-500, 500), size(0, 900);
    // Closed comes first because the drawer is not closed again once the second round has opened
    // it.
    for (bool open : {false, true}) {
        if (open) {
            frame->openDrawer(&content);
            settle();
            frame->dividerBarDragged(300, 400);
            ASSERT_EQ(300, frame->getDrawerWidth());
        }
        for (int k = 0; k < 20; ++k) {
            juce::Rectangle<int> area(coordinate(random), coordinate(random), size(random), size(random));
            juce::Rectangle<int> framed = frame->getBoundsForPatcherComponentBounds(area);
            // Canvas to frame moves the top up by the find bar's 26. The left edge and the height
            // are not compared directly; the round trip below covers them.
            EXPECT_EQ(area.getY() - 26, framed.getY());
            // An open drawer makes the frame 303 wider than its canvas: the 300 dragged to above
            // and 3 more.
            EXPECT_EQ(area.getWidth() + (open ? 303 : 0), framed.getWidth()) << open;
            EXPECT_EQ(area, frame->getPatcherComponentBoundsForPatcherFrameComponentBounds(framed)) << open;
        }
    }
    // An empty frame gives an empty canvas below the bars, never a negative one.
    EXPECT_EQ(juce::Rectangle<int>(0, 26, 0, 0),
              frame->getPatcherComponentBoundsForPatcherFrameComponentBounds(juce::Rectangle<int>()));
}

TEST_F(FrameLayout, ASavedRectangleTakesTheTopBarsIntoTheCanvas)
{
    frame->setFindVisible(true, false);
    settle();
    // With 26 pixels of bars, the top goes from 100 to 74 and the height from 374 to 400, so the
    // bottom edge stays at 474.
    t_rect r = {10, 100, 600, 374};
    frame->adjustPatcherRectForSave(&r);
    EXPECT_EQ(74, r.y);
    EXPECT_EQ(400, r.height);
}

TEST_F(FrameLayout, UnderAnUnpinnedTopToolbarTheFindBarLiesOverTheCanvasAndTheMessageBarMovesIt)
{
    // This also sets the view's toolbar set to "patchereditor", the one for which a frame keeps
    // dynamic mode instead of turning it into alwaysShown.
    give_top_toolbar_items();
    frame->setToolbarMode(PatcherToolbarComponent::dynamic, false);
    frame->getPatcherToolbarComponent(PatcherToolbarComponent::top)->setPinned(false);
    frame->resized();
    frame->setFindVisible(true, false);
    settle();
    // The find bar is shown yet takes no room: the canvas still starts at the frame's top edge.
    EXPECT_EQ(0, canvas->getY());
    EXPECT_TRUE(frame->isFindVisible());
    jpatcher_error_obtrusive_owner(patcher, nullptr, "broken", nullptr, 0, nullptr, nullptr, nullptr);
    // The error is recorded in the patcher first; this call has the frame pick it up and show its
    // message bar.
    frame->updateObtrusiveErrors();
    settle();
    // Now 26 pixels are taken although two bars are showing, and the message bar sits directly
    // under the find bar.
    EXPECT_EQ(26, canvas->getY());
    EXPECT_EQ(frame->getFindContainer().getBottom(), frame->getMessageContainer().getY());
    // Pinned, the toolbar takes its room and the bars push the canvas down.
    frame->getPatcherToolbarComponent(PatcherToolbarComponent::top)->setPinned(true);
    frame->resized();
    // The toolbar's thickness plus 26 for the find bar and 26 for the message bar.
    EXPECT_EQ(PatcherToolbarComponent::thickness + 52, canvas->getY());
}

TEST_F(FrameLayout, InKioskModeTheCanvasTakesTheFrameLessTheTopBars)
{
    juce::Component content;
    // The drawer is opened beforehand so that its being hidden in kiosk mode is a real change.
    frame->openDrawer(&content);
    settle();
    frame->setFindVisible(true, false);
    settle();
    frame->addToDesktop(0);
    frame->setVisible(true);
    juce::Desktop::getInstance().setKioskModeComponent(frame.get(), false);
    // The window system resizes the window in its own time. The expectation below is written in
    // terms of the frame's size, so it does not depend on the screen's.
    run_until([&] { return frame->getWidth() > 600; }, 2000);
    frame->resized();
    EXPECT_EQ(juce::Rectangle<int>(0, 26, frame->getWidth(), frame->getHeight() - 26), canvas->getBounds());
    EXPECT_FALSE(frame->getDrawer()->isVisible());
    // The desktop object is shared by the whole process, so kiosk mode has to end here or it would
    // reach the tests that follow.
    juce::Desktop::getInstance().setKioskModeComponent(nullptr, false);
    frame->removeFromDesktop();
}

struct PositionerCase {
    // 0 ties the target's right edge to the reference's left, 1 its left to the reference's right,
    // 2 its bottom to the reference's top and 3 its top to the reference's bottom. Another number,
    // such as 7, leaves the target alone.
    int edge;
    // When true the target keeps its size and is shifted; when false its opposite edge stays put
    // and the size changes.
    bool moveOnly;
    // Added to the reference's edge: edge 1 with offset 5 gives 300 + 5 = 305. If a resize carries
    // the tied edge past the opposite one, the size becomes 0: edge 0 with -120 puts the right
    // edge at 80, left of 100, giving x 80 and width 0.
    int offset;
    juce::Rectangle<int> expected; // the target, from (100, 100, 50, 20)
};

TEST(ComponentPositioners, TieOneEdgeOfTheTargetToTheReference)
{
    // The reference spans x 200..300 and y 200..240.
    const PositionerCase cases[] = {
        {0, true, 0, {150, 100, 50, 20}},    {0, false, 0, {100, 100, 100, 20}},  {0, false, -120, {80, 100, 0, 20}},
        {1, true, 5, {305, 100, 50, 20}},    {1, false, 0, {300, 100, 0, 20}},    {1, false, -250, {50, 100, 100, 20}},
        {2, true, 0, {100, 180, 50, 20}},    {2, false, -10, {100, 100, 50, 90}}, {3, true, 0, {100, 240, 50, 20}},
        {3, false, -200, {100, 40, 50, 80}}, {3, false, 0, {100, 240, 50, 0}},    {7, false, 0, {100, 100, 50, 20}},
    };
    for (const PositionerCase &c : cases) {
        // New components for each case, since the positioner changes the target and every expected
        // value starts from the same rectangle.
        juce::Component reference, target;
        reference.setBounds(200, 200, 100, 40);
        target.setBounds(100, 100, 50, 20);
        ComponentPositioner positioner(reference, target, c.edge, c.moveOnly, c.offset);
        // The reference got its bounds before the positioner existed, so the update is asked for
        // here.
        positioner.updateBounds();
        EXPECT_EQ(c.expected, target.getBounds()) << c.edge << " " << c.moveOnly << " " << c.offset;
    }
}

TEST(ComponentPositioners, FollowTheReferenceAndLetGoWhenItGoes)
{
    juce::Component target;
    target.setBounds(0, 0, 50, 20);
    auto reference = std::make_unique<juce::Component>();
    ComponentPositioner positioner(*reference, target, ComponentPositioner::below, true, 4);
    // Moving the reference is enough, with no call to updateBounds: the target's top becomes 10 +
    // 30 + 4 = 44, and its x stays 0 because only one edge is tied.
    reference->setBounds(10, 10, 100, 30);
    EXPECT_EQ(juce::Rectangle<int>(0, 44, 50, 20), target.getBounds());
    // The positioner outlives its reference here, and the target must keep the place it had last.
    reference.reset();
    positioner.updateBounds(); // nothing to follow any more
    EXPECT_EQ(juce::Rectangle<int>(0, 44, 50, 20), target.getBounds());
}

// Adds nothing to the view fixture. Each test makes its view with view_of and frees it at its end,
// so a frame pointer taken from the view must not be used after that.
class FrameInAView : public viewtest::ViewTest {};

TEST_F(FrameInAView, DynamicToolbarsAreOnlyForThePatcherEditorsToolbars)
{
    t_object *view = view_of(patcher);
    ASSERT_NE(nullptr, view);
    PatcherFrameComponent *frame = rec(view)->patcherframe;
    ASSERT_NE(nullptr, frame);
    // A patcher that names no toolbar set shows the editor's, which may hide.
    EXPECT_EQ(gensym("patchereditor"), object_attr_getsym(view, gensym("toolbarid")));
    // The frame starts in the mode that follows from the view's toolbar flag.
    EXPECT_EQ(rec(view)->toolbarvisible ? PatcherToolbarComponent::dynamic : PatcherToolbarComponent::noToolbars,
              frame->getToolbarMode());
    object_attr_setsym(view, gensym("toolbarid"), gensym("foo"));
    // Asked for dynamic while the view names another set, the frame settles on alwaysShown.
    frame->setToolbarMode(PatcherToolbarComponent::dynamic, false);
    EXPECT_EQ(PatcherToolbarComponent::alwaysShown, frame->getToolbarMode());
    object_attr_setsym(view, gensym("toolbarid"), gensym("patchereditor"));
    frame->setToolbarMode(PatcherToolbarComponent::dynamic, false);
    EXPECT_EQ(PatcherToolbarComponent::dynamic, frame->getToolbarMode());
    object_free(view);
}

TEST_F(FrameInAView, ThePatchersToolbarFlagSetsTheToolbarModeOfTheFrame)
{
    t_object *view = view_of(patcher);
    ASSERT_NE(nullptr, view);
    PatcherFrameComponent *frame = rec(view)->patcherframe;
    ASSERT_NE(nullptr, frame);
    PatcherToolbarComponent *top = frame->getPatcherToolbarComponent(PatcherToolbarComponent::top);
    struct Case {
        const char *toolbarid;
        long visible;
        PatcherToolbarComponent::PatcherToolbarMode mode;
        long rebuilt; // toolbars rebuilt by this step
    };
    // The steps run in order on one view, each starting from the state the last one left: the
    // third repeats the second and so rebuilds nothing. Hiding costs no rebuild and showing costs
    // one.
    const Case cases[] = {
        {"foo", 0, PatcherToolbarComponent::noToolbars, 0},
        {"foo", 1, PatcherToolbarComponent::alwaysShown, 1},
        {"foo", 1, PatcherToolbarComponent::alwaysShown, 0}, // unchanged: nothing happens
        {"patchereditor", 0, PatcherToolbarComponent::noToolbars, 0},
        {"patchereditor", 1, PatcherToolbarComponent::dynamic, 1},
    };
    for (const Case &c : cases) {
        object_attr_setsym(view, gensym("toolbarid"), gensym(c.toolbarid));
        // Read after the toolbar set is changed, so that a rebuild caused by that change is not
        // counted.
        long before = top->getRebuildCount();
        // The patcher tells its views of its new flag; the view hands it to
        // its frame.
        object_attr_setlong(patcher, gensym("toolbarvisible"), c.visible);
        EXPECT_EQ(c.visible, rec(view)->toolbarvisible) << c.toolbarid << c.visible;
        EXPECT_EQ(c.mode, frame->getToolbarMode()) << c.toolbarid << c.visible;
        EXPECT_EQ(c.rebuilt, top->getRebuildCount() - before) << c.toolbarid << c.visible;
    }
    object_free(view);
}

TEST_F(FrameInAView, InKioskModeTheToolbarFlagStaysAsItWas)
{
    t_object *view = view_of(patcher);
    ASSERT_NE(nullptr, view);
    PatcherFrameComponent *frame = rec(view)->patcherframe;
    // A known starting value, set while the flag can still be changed.
    object_attr_setlong(view, gensym("toolbarvisible"), 0);
    juce::Desktop::getInstance().setKioskModeComponent(frame->getTopLevelComponent(), false);
    // In kiosk mode the view refuses the new value, so both its flag and the frame's mode stay
    // put; the same call takes effect once kiosk mode is over.
    object_attr_setlong(view, gensym("toolbarvisible"), 1);
    EXPECT_EQ(0, rec(view)->toolbarvisible);
    EXPECT_EQ(PatcherToolbarComponent::noToolbars, frame->getToolbarMode());
    juce::Desktop::getInstance().setKioskModeComponent(nullptr, false);
    object_attr_setlong(view, gensym("toolbarvisible"), 1);
    EXPECT_EQ(1, rec(view)->toolbarvisible);
    object_free(view);
}

TEST_F(FrameInAView, TheSavedRectangleHoldsTheTopBarsThatTakeTheCanvasSpace)
{
    t_object *view = view_of(patcher);
    ASSERT_NE(nullptr, view);
    PatcherFrameComponent *frame = rec(view)->patcherframe;
    // With the toolbars off, the find bar's 26 pixels are all that takes canvas space.
    object_attr_setlong(view, gensym("toolbarvisible"), 0);
    frame->setFindVisible(true, false);
    // This fixture does not derive from FrameTest and so has no settle(); the loop waits at most 3
    // seconds.
    for (int waited = 0; waited < 3000 && juce::Desktop::getInstance().getAnimator().isAnimating(); waited += 10)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    ASSERT_EQ(26, frame->getHeightOfTopBarsThatCurrentlyConsumePatcherSpace());
    t_rect shown = {}, saved = {};
    patcherview_getrect(view, &shown);
    object_method(view, gensym("getsaverect"), &saved);
    EXPECT_EQ(shown.x, saved.x);
    // The saved rectangle starts 26 higher and is 26 taller than the shown one, so both end at the
    // same bottom edge.
    EXPECT_EQ(shown.y - 26, saved.y);
    EXPECT_EQ(shown.width, saved.width);
    EXPECT_EQ(shown.height + 26, saved.height);
    frame->adjustPatcherRectForSave(nullptr); // no rectangle, nothing to adjust
    object_free(view);
}

} // namespace

namespace {

TEST_F(FrameInAView, AnErrorOfThePatcherShowsInTheFrameOfItsView)
{
    t_object *view = view_of(patcher);
    ASSERT_NE(nullptr, view);
    PatcherFrameComponent *frame = rec(view)->patcherframe;
    rec(view)->visible = 1; // as the view of a shown window: only that shows banners
    jpatcher_error_obtrusive_owner(patcher, nullptr, "broken", nullptr, 0, nullptr, nullptr, nullptr);
    // Nothing tells the frame directly here: the patcher's error reaches it while the message loop
    // runs, and so does the clearing below.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ("broken", frame->getMessageBar().getText().toStdString());
    EXPECT_TRUE(frame->getMessageContainer().isShown());
    jpatcher_clear_obtrusiveerror(patcher, 0);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_FALSE(frame->getMessageContainer().isShown());
    object_free(view);
}

} // namespace
