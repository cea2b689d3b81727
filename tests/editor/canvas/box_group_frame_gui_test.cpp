// On a display: a box group's frame in an unlocked canvas is drawn one
// pixel outside its members' span in the unlocked background contrasted by
// 0.75, at alpha 0.75 while selected and 0.25 otherwise; locking the view
// fades it away, unlocking fades it in again.
#include <gtest/gtest.h>

#include <functional>

#include "box_group_component.h"
#include "view_fixtures.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jboxgroup.h"
#include "vyl/internal/linklist.h"

namespace {

using namespace viewtest;
using vyl::editor::BoxGroupComponent;
using vyl::editor::PatcherComponent;

// The test makes a real group on a canvas put on the desktop and compares pixels of a snapshot
// with colours worked out by hand. The background is set to white and the boxes to known places
// first, so each expected colour is a mix of white and its contrast. pixel_at() waits for running
// fades to finish before it takes the snapshot; a pixel read earlier would show a colour somewhere
// in between. The canvas is reached through the view, which is why it leaves the desktop before
// the view is freed.
class GroupFrameGui : public ViewTest {
protected:
    static void SetUpTestSuite()
    {
        // Set before the base class starts the toolkit, so that the factory is already in place
        // and answers that there is no application object.
        juce::JUCEApplicationBase::createInstance = [] { return static_cast<juce::JUCEApplicationBase *>(nullptr); };
        ViewTest::SetUpTestSuite();
    }
    void SetUp() override
    {
        ViewTest::SetUp();
        t_jrgba white = {1, 1, 1, 1};
        object_attr_setcolor(patcher, gensym("editing_bgcolor"), &white);
        object_attr_setchar(patcher, gensym("locked"), 0);
        a = box("tui", 20, 30);
        b = box("tui", 120, 120);
        view = bare_view();
        canvas = rec(view)->patchercomponent;
        canvas->setSize(300, 200);
        canvas->addToDesktop(0);
        canvas->setVisible(true);
        // Nothing can be compared until the window system has had the canvas painted once.
        ASSERT_TRUE(run_until([&] { return canvas->boxComponentFromBox(a)->hasBeenPainted; }));
    }
    void TearDown() override
    {
        canvas->removeFromDesktop();
        object_free(view);
        ViewTest::TearDown();
    }
    static bool run_until(const std::function<bool()> &done, int ms = 5000)
    {
        for (int waited = 0; waited < ms && !done(); waited += 10)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        // Asks once more after the last wait, so a condition met just at the limit still counts.
        return done();
    }
    // Waits out the fades, then reads the pixel at a canvas point.
    juce::Colour pixel_at(double x, double y)
    {
        run_until([] { return !juce::Desktop::getInstance().getAnimator().isAnimating(); }, 2000);
        // A little more time after the animator stops, for the last repaint.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
        int px = 0, py = 0;
        canvas->canvasToComponentPosition(canvas, x, y, px, py);
        juce::Image shot = canvas->createComponentSnapshot(canvas->getLocalBounds());
        return shot.getPixelAt(px, py);
    }
    static void expect_near(juce::Colour got, juce::Colour want)
    {
        // The tolerance of 0.06 is about 15 steps of 255, enough for rounding in the blend but far
        // less than the gap between the two alphas.
        EXPECT_NEAR(got.getFloatRed(), want.getFloatRed(), 0.06) << got.toString() << " / " << want.toString();
        EXPECT_NEAR(got.getFloatGreen(), want.getFloatGreen(), 0.06);
        EXPECT_NEAR(got.getFloatBlue(), want.getFloatBlue(), 0.06);
    }
    static juce::Colour over_white(float alpha)
    {
        // Painting a colour at some alpha over white gives the same result as going that fraction
        // of the way from white to the colour: 0.25 is a quarter of the way.
        return juce::Colours::white.interpolatedWith(juce::Colours::white.contrasting(0.75f), alpha);
    }
    void set_locked(bool on)
    {
        object_attr_setchar(patcher, gensym("locked"), on ? 1 : 0);
    }

    t_object *a = nullptr, *b = nullptr, *view = nullptr;
    PatcherComponent *canvas = nullptr;
};

TEST_F(GroupFrameGui, TheFrameIsDrawnTranslucentAndFollowsTheLock)
{
    t_object *pair[] = {a, b};
    ASSERT_EQ(patcherview_creategroup_withboxes(view, 2, pair), 0);
    // The frame's left edge, halfway down, between the two boxes.
    const double x = 19, y = 100;
    // The left box starts at x 20, so the frame's line is at 19. A group just made is selected,
    // hence 0.75.
    expect_near(pixel_at(x, y), over_white(0.75f));
    {
        SCOPED_TRACE("inside the frame, nothing");
        expect_near(pixel_at(x + 40, y), juce::Colours::white);
    }

    t_linklist *groups = patcherview_getgroupsforboxes(view, 2, pair);
    ASSERT_NE(groups, nullptr);
    auto *group = static_cast<t_jboxgroup *>(linklist_getindex(groups, 0));
    // Only the list is freed here; the group taken from it is used further down.
    object_free(groups);
    ASSERT_EQ(linklist_getsize(group->g_components), 1);
    auto *frame = static_cast<BoxGroupComponent *>(linklist_getindex(group->g_components, 0));
    frame->setSelected(false);
    expect_near(pixel_at(x, y), over_white(0.25f));

    set_locked(true);
    {
        SCOPED_TRACE("locked: the frame's place shows the background");
        // Compared with a point inside the frame and not with white, because only the background
        // of the unlocked canvas was set.
        expect_near(pixel_at(x, y), pixel_at(x + 40, y));
    }
    set_locked(false);
    // The frame comes back unselected, as it was before the lock.
    expect_near(pixel_at(x, y), over_white(0.25f));
}

} // namespace
