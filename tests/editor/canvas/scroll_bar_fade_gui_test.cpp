// On a display: the canvas's scroll bars with the "Show Scroll Bars"
// preference.  Dynamic bars fade: leaving one starts its fade 700 ms later,
// it is transparent 130 ms after that, and coming back before then keeps
// it; they lie over the canvas, taking none of its room.  Bars always
// shown (and the system's choice, which on Linux shows them) never fade.
// A bar takes its fading from a look-and-feel set on its grandparent.
#include <gtest/gtest.h>

#include <functional>

#include "canvas_fixtures.h"
#include "patcher_viewport.h"
#include "vyl/internal/vyl_look_and_feel.h"
#include "vyl/preferences.h"

// Scroll bars fade only with the toolkit's patches.
#if VYL_JUCE_PATCHED

namespace {

using namespace canvastest;

bool run_until(const std::function<bool()> &done, int ms)
{
    for (int waited = 0; waited < ms && !done(); waited += 5)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    return done();
}

juce::MouseEvent event_on(juce::Component &c)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {2, 2}, {}, 0, 0, 0, 0, 0, &c, &c, now,
                            {2, 2}, now, 1, false);
}

class ScrollBarFade : public CanvasTest {
protected:
    static void SetUpTestSuite()
    {
        juce::JUCEApplicationBase::createInstance = [] { return static_cast<juce::JUCEApplicationBase *>(nullptr); };
        CanvasTest::SetUpTestSuite();
    }
    void SetUp() override
    {
        CanvasTest::SetUp();
        box("tui", 1500, 1500); // content past the view: both bars shown
    }
    void TearDown() override
    {
        if (canvas->isOnDesktop())
            canvas->removeFromDesktop();
        preferences_setlong("setscrollbarmode", 2);
        CanvasTest::TearDown();
    }
    // The canvas shown with the preference at that mode, laid out anew.
    juce::ScrollBar &showWith(long mode)
    {
        preferences_setlong("setscrollbarmode", mode);
        auto *viewport = canvas->getViewport();
        viewport->setScrollBarThickness(viewport->getLookAndFeel().getDefaultScrollbarWidth());
        canvas->doUpdateBounds();
        viewport->resized();
        if (!canvas->isOnDesktop()) {
            canvas->addToDesktop(0);
            canvas->setVisible(true);
        }
        return viewport->getVerticalScrollBar();
    }
};

TEST_F(ScrollBarFade, OnlyDynamicBarsFadeAndTheyTakeNoRoom)
{
    struct Case {
        long mode;
        bool fades;
        int thickness;
    } cases[] = {{0, true, 11}, {1, false, 15}, {2, false, 15}};
    for (const Case &c : cases) {
        juce::ScrollBar &bar = showWith(c.mode);
        auto *viewport = canvas->getViewport();
        EXPECT_EQ(bar.fadesOut(), c.fades) << "mode " << c.mode;
        ASSERT_TRUE(bar.isVisible());
        EXPECT_EQ(bar.getWidth(), c.thickness);
        EXPECT_EQ(viewport->getMaximumVisibleWidth(), viewport->getWidth() - (c.fades ? 0 : c.thickness))
            << "mode " << c.mode;
        EXPECT_EQ(bar.getRight(), viewport->getWidth()) << "at the right edge, over the canvas when it fades";
    }
}

TEST_F(ScrollBarFade, LeavingABarFadesItAfterTheDelayAndComingBackKeepsIt)
{
    juce::ScrollBar &bar = showWith(0);
    ASSERT_TRUE(bar.fadesOut());
    // Leaving: the fade starts 700 ms later and takes 130 ms.
    bar.mouseExit(event_on(bar));
    const juce::uint32 left = juce::Time::getMillisecondCounter();
    ASSERT_TRUE(run_until([&] { return bar.getAlpha() < 1.0f; }, 5000));
    const juce::uint32 started = juce::Time::getMillisecondCounter();
    ASSERT_TRUE(run_until([&] { return bar.getAlpha() == 0.0f; }, 5000));
    const juce::uint32 gone = juce::Time::getMillisecondCounter();
    // The toolkit's timers count from their thread's last tick, so a timer
    // may fire up to one tick early.
    EXPECT_GE(started - left, 620u);
    EXPECT_GE(gone - started, 80u) << "animated, not cut";
    EXPECT_LE(gone - left, 700u + 130u + 1500u) << "a loaded machine aside";
    EXPECT_TRUE(bar.isVisible()) << "transparent, not hidden";

    // Entering shows it at once; leaving and coming back within the delay
    // keeps it shown.
    bar.mouseEnter(event_on(bar));
    EXPECT_EQ(bar.getAlpha(), 1.0f);
    bar.mouseExit(event_on(bar));
    run_until([] { return false; }, 200);
    bar.mouseEnter(event_on(bar));
    EXPECT_FALSE(run_until([&] { return bar.getAlpha() < 1.0f; }, 1200)) << "the fade was cancelled";
}

TEST_F(ScrollBarFade, BarsThatStayDoNothingWhenLeft)
{
    juce::ScrollBar &bar = showWith(1);
    ASSERT_FALSE(bar.fadesOut());
    bar.mouseExit(event_on(bar));
    EXPECT_FALSE(run_until([&] { return bar.getAlpha() < 1.0f; }, 1000));
}

TEST_F(ScrollBarFade, ALookSetOnTheGrandparentGivesTheFadeTime)
{
    preferences_setlong("setscrollbarmode", 0);
    juce::Component grandparent, parent;
    juce::ScrollBar bar(true);
    grandparent.addAndMakeVisible(parent);
    parent.addAndMakeVisible(bar);
    EXPECT_FALSE(bar.fadesOut()) << "the default look never fades";
    grandparent.setLookAndFeel(vyl::editor::PatcherLookAndFeel::getInstance());
    EXPECT_TRUE(bar.fadesOut());
    grandparent.setLookAndFeel(nullptr);
}

} // namespace

#endif
