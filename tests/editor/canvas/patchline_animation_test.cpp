// The message dot of a cord held at a breakpoint, run on a clock of the
// test's own, and the bubble that shows a watchpoint's last message.
#include <gtest/gtest.h>

#include "canvas_fixtures.h"
#include "patchline_badge_component.h"
#include "patchline_message_animation.h"
#include "test_wiretap.h"
#include "vyl/attr_args.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/editor.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "watchpoint_display_component.h"

namespace {

using namespace canvastest;
using vyl::editor::BubbleComponent;
using vyl::editor::BubbleContentComponent;
using vyl::editor::PatchlineMessageAnimation;
using vyl::editor::WatchpointDisplayComponent;

// The animation's clock in milliseconds. It moves on in frame() and is not reset between tests, so
// a test may rely on differences but not on absolute values.
uint32_t s_now = 1000;

class CordAnimation : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        editor_install_cord_painting();
        PatchlineMessageAnimation::now = [] { return s_now; };
        from = box("tout", 20, 20);
        to = box("tin", 100, 300);
        line = connect(from, 0, to, 0);
        cord = canvas->patchlineComponentFromLine(line);
    }
    void TearDown() override
    {
        PatchlineMessageAnimation::now = [] { return juce::Time::getMillisecondCounter(); };
        // The cord components go with the canvas before the wiretap is freed, so no badge is left
        // showing a freed wiretap.
        canvas.reset();
        if (wiretap)
            object_free(wiretap);
        CanvasTest::TearDown();
    }
    void pulsate(bool on)
    {
        // The flag travels as a pointer-sized argument, hence the widening to t_atom_long before
        // the cast. The cord is then told by hand to look at the flag again.
        object_method(line, gensym("pulsate"), reinterpret_cast<void *>(t_atom_long(on)));
        cord->updatePulsation();
    }
    // Moves the clock on and lets the animation's timer fire.
    void frame(uint32_t ms)
    {
        // The clock must move before the callback, which reads it. Calling the callback directly
        // means no real time passes, and getTimerInterval() shows what the animation asked for
        // next. The cord must still have an animation, so this may not be called once a run has
        // ended.
        s_now += ms;
        cord->getMessageAnimation()->timerCallback();
    }
    // A mid-point under the outlet makes the first segment the longest
    // and the badge's place something else than the middle of the cord.
    void bend()
    {
        // The cord goes down under the outlet to y 280 and then across to the inlet, about 80 to
        // the right and 20 down, a second segment of about 82 units. The badge sits at half the
        // first segment and the middle at half the total, so they lie about 41 units apart.
        double x = 0, y = 0;
        jpatchline_getstartpoint(line, &x, &y);
        t_atom mid[2];
        atom_setfloat(mid, x);
        atom_setfloat(mid + 1, 280);
        object_attr_setvalueof(line, gensym("midpoints"), 2, mid);
    }
    void watch(t_atom_long flags, const char *last)
    {
        wiretap = editorsupport::test_wiretap_new(3, flags);
        editorsupport::test_wiretap_setlastmessage(wiretap, last);
        // The badge is made from the wiretap found on the line, so the wiretap is attached before
        // updateBadge().
        editorsupport::test_wiretap_attach(line, wiretap);
        cord->updateBadge();
    }

    t_object *from = nullptr, *to = nullptr, *line = nullptr, *wiretap = nullptr;
    PatchlineComponent *cord = nullptr;
};

TEST_F(CordAnimation, ABreakpointRunsTheDotToTheMiddleRestsAndRepeats)
{
    pulsate(true);
    PatchlineMessageAnimation *dot = cord->getMessageAnimation();
    ASSERT_NE(nullptr, dot);
    EXPECT_EQ(canvas->getPatchingToolsLayer(), dot->getParentComponent());
    const float half = dot->path.getLength() / 2;
    // Guards the distances below: on a very short cord the tolerance of 0.5 would accept wrong
    // positions.
    ASSERT_GT(half, 50);
    EXPECT_FLOAT_EQ(half, dot->endDistance);
    EXPECT_EQ(20, dot->getTimerInterval());
    // The steps add up. A run to the middle takes 250 ms, so 125 ms gives 0.5 of the way and the
    // next 125 ms arrives. After a rest of 500 ms the dot is back at 0, and 200 of 250 ms gives
    // 0.8. The timer interval is 20 while the dot runs and 500 while it rests.
    const struct {
        uint32_t after;
        float at;
        int interval;
    } frames[] = {
        {125, 0.5f * half, 20}, // halfway there
        {125, half, 500},       // arrived: rests
        {500, 0, 20},           // runs again from the outlet end
        {200, 0.8f * half, 20}, {50, half, 500},
    };
    for (const auto &f : frames) {
        frame(f.after);
        EXPECT_NEAR(f.at, dot->currentDistance, 0.5f) << f.after;
        EXPECT_EQ(f.interval, dot->getTimerInterval()) << f.after;
    }
    const juce::Point<float> p = dot->path.getPointAlongPath(half);
    double x = 0, y = 0, w = 0, h = 0;
    dot->getBoundsCanvasRelative(x, y, w, h);
    // The dot's box starts 7 units before the point and is 16 wide, which puts its centre at the
    // point plus 1. A badge starts 8 before and is 18 wide, so its centre falls on the same place.
    EXPECT_NEAR(p.x - 7, x, 1e-3);
    EXPECT_NEAR(p.y - 7, y, 1e-3);
    EXPECT_EQ(16, w);
    pulsate(true);
    EXPECT_EQ(dot, cord->getMessageAnimation()) << "one animation through any number of runs";
}

TEST_F(CordAnimation, WithABadgeTheDotStopsAtTheBadge)
{
    bend();
    watch(2, "");
    ASSERT_NE(nullptr, cord->getBadge());
    pulsate(true);
    PatchlineMessageAnimation *dot = cord->getMessageAnimation();
    const float resting = cord->getBadge()->distanceAlongPath;
    // Without this distance the next check would prove nothing, since a dot that ignored the badge
    // and ran to the middle would pass it too.
    EXPECT_GT(std::abs(resting - dot->path.getLength() / 2), 20) << "the bend moves the badge off the middle";
    EXPECT_FLOAT_EQ(resting, dot->endDistance);
    // This is 10 ms more than a run takes, so the exact comparison shows that the dot is set on
    // its end point and does not overshoot.
    frame(260);
    EXPECT_FLOAT_EQ(resting, dot->currentDistance);
}

TEST_F(CordAnimation, ClearingTheFlagWhileRestingRunsOnToTheInletAndEnds)
{
    pulsate(true);
    PatchlineMessageAnimation *dot = cord->getMessageAnimation();
    const float length = dot->path.getLength();
    frame(250);
    ASSERT_TRUE(dot->holding);
    pulsate(false);
    // Of the 500 ms rest 300 have passed, yet the dot has not moved: the second run counts its
    // time from this callback. After 125 ms more it has covered half of the remaining half, 0.75
    // of the length.
    frame(300); // the rest ends at once: the run starts from the resting point
    EXPECT_FLOAT_EQ(length / 2, dot->currentDistance);
    EXPECT_EQ(20, dot->getTimerInterval());
    frame(125);
    EXPECT_NEAR(0.75f * length, dot->currentDistance, 0.5f);
    frame(125);
    // The animation deletes itself from the cord at the inlet, so dot may not be used from here on
    // and the cord is asked instead.
    EXPECT_EQ(nullptr, cord->getMessageAnimation());
}

TEST_F(CordAnimation, ABoxMovedWhileTheDotRestsCarriesDotAndBadge)
{
    watch(2, "");
    pulsate(true);
    frame(250);
    PatchlineMessageAnimation *dot = cord->getMessageAnimation();
    const juce::Point<int> before = dot->getBounds().getCentre();
    EXPECT_LE(before.getDistanceFrom(cord->getBadge()->getBounds().getCentre()), 1);
    t_rect moved = {300, 340, 40, 20};
    // The inlet end moves by about 200 and 40, so the middle of the straight cord moves by about
    // 100 and 20, well over the 50 asked for below. Nothing is updated by hand: setting the box's
    // rectangle has to carry dot and badge along.
    jbox_set_patching_rect(to, &moved);
    const juce::Point<int> after = dot->getBounds().getCentre();
    EXPECT_GT(after.getDistanceFrom(before), 50);
    EXPECT_LE(after.getDistanceFrom(cord->getBadge()->getBounds().getCentre()), 1);
    EXPECT_TRUE(dot->holding);
}

// Replaces the three hooks through which a bubble meets the desktop: it gets no window, its target
// counts as uncovered, and the screen is a fixed 1600 by 1200. The bubble's state can then be
// checked without depending on a display.
class WatchpointBubble : public CordAnimation {
protected:
    void SetUp() override
    {
        CordAnimation::SetUp();
        WatchpointDisplayComponent::addBubbleToDesktop = [](juce::Component *, int) {};
        BubbleContentComponent::targetIsUncovered = [](BubbleContentComponent *, juce::Component *, bool) {
            return true;
        };
        BubbleComponent::userAreaAt = [](juce::Point<int>) { return juce::Rectangle<int>(0, 0, 1600, 1200); };
    }
    void TearDown() override
    {
        canvas.reset(); // the cords delete their bubbles
        saved.restore();
        CordAnimation::TearDown();
    }
    // Its initialisers run when the fixture is constructed, ahead of SetUp, and so they catch the
    // real functions.
    struct Saved {
        decltype(WatchpointDisplayComponent::addBubbleToDesktop) desktop =
            WatchpointDisplayComponent::addBubbleToDesktop;
        decltype(BubbleContentComponent::targetIsUncovered) uncovered = BubbleContentComponent::targetIsUncovered;
        decltype(BubbleComponent::userAreaAt) area = BubbleComponent::userAreaAt;
        void restore()
        {
            WatchpointDisplayComponent::addBubbleToDesktop = desktop;
            BubbleContentComponent::targetIsUncovered = uncovered;
            BubbleComponent::userAreaAt = area;
        }
    } saved;
};

TEST_F(WatchpointBubble, TheLastMessageShowsBesideTheBadgeForASetTime)
{
    watch(1, "hello 3 4.5");
    cord->watchpointGotMessage();
    WatchpointDisplayComponent *bubble = cord->getWatchpointDisplay();
    ASSERT_NE(nullptr, bubble);
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_EQ(juce::String("hello 3 4.5"), bubble->text);
    EXPECT_EQ(cord->getBadge(), bubble->getTarget());
    EXPECT_EQ(0, bubble->fadeInTime);
    EXPECT_EQ(250, bubble->fadeOutTime);
    // The 1500 ms timer is what ends the display. The test checks that it is set and does not wait
    // for it, as no message loop runs here.
    EXPECT_TRUE(bubble->isTimerRunning());
    EXPECT_EQ(1500, bubble->getTimerInterval());
    ASSERT_NE(nullptr, bubble->getIndicator());
    EXPECT_EQ(1, bubble->getIndicator()->phase);
    editorsupport::test_wiretap_setlastmessage(wiretap, "again");
    cord->watchpointGotMessage();
    EXPECT_EQ(bubble, cord->getWatchpointDisplay()) << "one bubble, its text replaced";
    EXPECT_EQ(juce::String("again"), bubble->text);
}

TEST_F(WatchpointBubble, NoBubbleForAnEmptyMessageOrACordWithoutBadge)
{
    cord->watchpointGotMessage();
    EXPECT_EQ(nullptr, cord->getWatchpointDisplay()) << "no badge, nothing";
    watch(1, "");
    cord->watchpointGotMessage();
    // Either outcome is accepted: no bubble was made, or one exists but stays hidden.
    WatchpointDisplayComponent *bubble = cord->getWatchpointDisplay();
    EXPECT_TRUE(bubble == nullptr || !bubble->isVisible());
}

TEST_F(WatchpointBubble, FreeingTheCordTakesItsBubble)
{
    watch(1, "bang");
    cord->watchpointGotMessage();
    juce::Component::SafePointer<WatchpointDisplayComponent> bubble(cord->getWatchpointDisplay());
    ASSERT_NE(nullptr, bubble.getComponent());
    // Frees the line and leaves the canvas alone, so the canvas must drop the cord's component by
    // itself and the bubble must go with it, all before object_free returns.
    object_free(line);
    EXPECT_EQ(nullptr, canvas->patchlineComponentFromLine(line));
    EXPECT_EQ(nullptr, bubble.getComponent());
}

} // namespace
