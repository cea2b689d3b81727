// On a display: a canvas that shows switches to the presentation with
// fades over the patcher's "boxanimatetime", seven times as long while
// Shift is held; the boxes leaving fade out through a proxy image.
#include <gtest/gtest.h>

#include "canvas_fixtures.h"
#include "vyl/internal/attr_args.h"

namespace {

using namespace canvastest;

class PresentationFade : public CanvasTest {
protected:
    static void SetUpTestSuite()
    {
        // The toolkit treats the process as the application it is (its X
        // set-up), as the application's entry does.
        juce::JUCEApplicationBase::createInstance = [] { return static_cast<juce::JUCEApplicationBase *>(nullptr); };
        CanvasTest::SetUpTestSuite();
    }
    void SetUp() override
    {
        CanvasTest::SetUp();
        staying = box("tui", 20, 20);
        leaving = box("tin", 120, 20);
        object_attr_setchar(staying, gensym("presentation"), 1);
        object_attr_setlong(patcher, gensym("boxanimatetime"), 150);
        canvas->addToDesktop(0);
        canvas->setVisible(true);
        ASSERT_TRUE(run_until([&] { return component(staying)->hasBeenPainted && component(leaving)->hasBeenPainted; }));
    }
    void TearDown() override
    {
        juce::ModifierKeys::currentModifiers = {};
        canvas->removeFromDesktop();
        CanvasTest::TearDown();
    }
    static bool run_until(const std::function<bool()> &done, int ms = 5000)
    {
        for (int waited = 0; waited < ms && !done(); waited += 10)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        return done();
    }
    static void run_for(int ms) { run_until([] { return false; }, ms); }
    bool fading() const
    {
        auto &animator = juce::Desktop::getInstance().getAnimator();
        return animator.isAnimating(component(staying)) || animator.isAnimating(component(leaving));
    }

    t_object *staying = nullptr, *leaving = nullptr;
};

TEST_F(PresentationFade, FadesOverTheAnimateTime)
{
    view->presentation = 1;
    canvas->patcherviewnotify_presentation();
    EXPECT_FALSE(component(leaving)->isVisible());
    EXPECT_TRUE(component(staying)->isVisible());
    EXPECT_TRUE(fading());
    EXPECT_TRUE(run_until([&] { return !fading(); }, 600));
    EXPECT_EQ(0, canvas->getZoomController()->animationTime);
}

TEST_F(PresentationFade, ShiftMakesItSevenTimesLonger)
{
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    view->presentation = 1;
    canvas->patcherviewnotify_presentation();
    run_for(500);
    EXPECT_TRUE(fading()); // 1050 ms
    EXPECT_TRUE(run_until([&] { return !fading(); }, 1500));
}

} // namespace
