// The canvas viewport on the toolkit's real timer: an animated scroll in
// equal shares of what is left, ending on its target and on time; a
// retarget that keeps the end time; the clamp, which moves the target;
// the notice of each change; and the arrow keys, which scroll only when
// the preference asks for it.
#include <gtest/gtest.h>

#include <algorithm>

#include "canvas_fixtures.h"
#include "vyl/preferences.h"

namespace {

using namespace canvastest;
using vyl::editor::PatcherViewport;

class CanvasViewport : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        box("tui", 2000, 2000); // content far larger than the view
        canvas->doUpdateBounds();
        viewport().setViewPosition(0, 0, 0);
    }
    PatcherViewport &viewport()
    {
        return *canvas->getViewport();
    }
    long notices() const
    {
        return long(std::count(view->calls->begin(), view->calls->end(), "visiblecanvasrectnotify"));
    }
    // Runs the message loop until the animated scroll ends; the number of
    // moves it made.
    int run_scroll(int ms = 2000)
    {
        int moves = 0;
        juce::Point<int> last = viewport().getViewPosition();
        for (int waited = 0; waited < ms && viewport().isAnimating(); waited += 1) {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
            if (viewport().getViewPosition() != last) {
                ++moves;
                last = viewport().getViewPosition();
            }
        }
        return moves;
    }
};

TEST_F(CanvasViewport, AnimatedScrollLandsOnTargetInTicksOfThirtyThreeMs)
{
    juce::uint32 start = juce::Time::getMillisecondCounter();
    viewport().setViewPosition(100, 0, 200);
    EXPECT_EQ(100, viewport().getViewPositionX()); // the getters answer the target
    EXPECT_EQ(0, viewport().juce::Viewport::getViewPositionX());
    int moves = run_scroll(); // five steps and a last tick on target, fewer when ticks come late
    EXPECT_GE(moves, 2);
    EXPECT_LE(moves, 6);
    EXPECT_EQ(juce::Point<int>(100, 0), viewport().getViewPosition());
    EXPECT_GE(juce::Time::getMillisecondCounter() - start, 160u);
}

TEST_F(CanvasViewport, TwoArgumentCallRetargetsAndKeepsTheEndTime)
{
    juce::uint32 start = juce::Time::getMillisecondCounter();
    viewport().setViewPosition(300, 0, 200);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    viewport().setViewPosition(50, 40);
    EXPECT_EQ(50, viewport().getViewPositionX());
    EXPECT_EQ(40, viewport().getViewPositionY());
    run_scroll();
    EXPECT_EQ(juce::Point<int>(50, 40), viewport().getViewPosition());
    EXPECT_LT(juce::Time::getMillisecondCounter() - start, 600u);
    viewport().setViewPosition(20, 10); // idle: at once
    EXPECT_EQ(juce::Point<int>(20, 10), viewport().getViewPosition());
}

TEST_F(CanvasViewport, ClampMovesTheTargetOfARunningScroll)
{
    int limit = canvas->getContentComponent()->getWidth() - viewport().getMaximumVisibleWidth();
    viewport().setViewPosition(100000, 0, 200);
    viewport().constrainVisibleArea();
    EXPECT_EQ(limit, viewport().getViewPositionX());
    EXPECT_EQ(0, viewport().juce::Viewport::getViewPositionX());
    run_scroll();
    EXPECT_EQ(limit, viewport().getViewPosition().x);
}

TEST_F(CanvasViewport, SmallContentClampsToTheOrigin)
{
    object_free(jpatcher_get_firstobject(patcher));
    canvas->doUpdateBounds();
    viewport().setViewPosition(50, 60, 200);
    viewport().constrainVisibleArea();
    EXPECT_EQ(0, viewport().getViewPositionX());
    EXPECT_EQ(0, viewport().getViewPositionY());
    viewport().setViewPosition(0, 0, 0);
}

TEST_F(CanvasViewport, EachChangeOfTheVisibleAreaNotifiesTheView)
{
    long before = notices();
    viewport().setViewPosition(10, 0, 0);
    EXPECT_EQ(before + 1, notices());
    viewport().setViewPosition(10, 0, 0); // no change
    EXPECT_EQ(before + 1, notices());
    viewport().setViewPosition(10, 20, 0);
    EXPECT_EQ(before + 2, notices());
    EXPECT_EQ(viewport().getLocalBounds(), canvas->getMappingOverlayComponent()->getBounds());
}

TEST_F(CanvasViewport, ArrowKeysScrollOnlyWhenThePreferenceIsOn)
{
    juce::KeyPress down(juce::KeyPress::downKey);
    preferences_setlong("arrowkeysscrollpatcher", 0);
    EXPECT_FALSE(viewport().keyPressed(down));
    EXPECT_EQ(0, viewport().getViewPositionY());
    preferences_setlong("arrowkeysscrollpatcher", 1);
    EXPECT_TRUE(viewport().keyPressed(down));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20); // the scroll bar moves the view later
    EXPECT_GT(viewport().getViewPositionY(), 0);
    preferences_setlong("arrowkeysscrollpatcher", 0);
}

TEST_F(CanvasViewport, PaintsTheCanvasBackgroundOutsideTheVisibleArea)
{
    double grey[4] = {0.5, 0.5, 0.5, 1};
    object_attr_setdouble_array(patcher, gensym("editing_bgcolor"), 4, grey);
    juce::Image image(juce::Image::ARGB, viewport().getWidth(), viewport().getHeight(), true);
    juce::Graphics g(image);
    viewport().paint(g);
    int w = viewport().getMaximumVisibleWidth();
    ASSERT_LT(w, viewport().getWidth()); // a vertical scroll bar is shown
    EXPECT_EQ(canvas->getCurrentBackgroundColour(), image.getPixelAt(w + 1, 10));
    EXPECT_EQ(0, image.getPixelAt(w - 1, 10).getAlpha());
}

} // namespace
