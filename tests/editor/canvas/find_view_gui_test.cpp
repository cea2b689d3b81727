// On a display: the patcher view under a screen point is that of the
// canvas lying there, also over a box inside it, and none away from every
// canvas.
#include <gtest/gtest.h>

#include "canvas_fixtures.h"
#include "vyl/jmouse.h"

namespace {

using namespace canvastest;

class FindView : public CanvasTest {
protected:
    static void SetUpTestSuite()
    {
        juce::JUCEApplicationBase::createInstance = [] { return static_cast<juce::JUCEApplicationBase *>(nullptr); };
        CanvasTest::SetUpTestSuite();
    }
};

TEST_F(FindView, ThePointFindsTheCanvasItLiesOn)
{
    t_object *b = box("tui", 100, 80);
    canvas->setTopLeftPosition(40, 60);
    canvas->addToDesktop(0);
    canvas->setVisible(true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
    const juce::Point<int> onCanvas = canvas->localPointToGlobal(juce::Point<int>(300, 300));
    const juce::Point<int> onBox = component(b)->getScreenBounds().getCentre();
    const juce::Point<int> away = canvas->getScreenBounds().getBottomRight() + juce::Point<int>(50, 50);
    EXPECT_EQ(&view->ob, patcherview_findpatcherview(onCanvas.x, onCanvas.y));
    EXPECT_EQ(&view->ob, patcherview_findpatcherview(onBox.x, onBox.y));
    EXPECT_EQ(nullptr, patcherview_findpatcherview(away.x, away.y));
    canvas->removeFromDesktop();
}

} // namespace
