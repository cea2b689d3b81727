// On a display: a shown canvas with a grid, the shading of the patcher's
// window size and a few cords, scrolled by the mouse wheel, looks like the
// reference made on Linux, within a tolerance.  VYL_WRITE_REFERENCES=1
// writes the reference anew.
#include <gtest/gtest.h>

#include "canvas_fixtures.h"
#include "screenshot_reference.h"
#include "vyl/internal/attr_args.h"

namespace {

using namespace canvastest;

// Stands in for a patch cord: a plain component that draws one line from its top-left to its
// bottom-right corner. The fixture lays twelve of them over the canvas, so a scrolled picture
// shows whether the cord layer moved together with the content below it.
class DiagonalCord : public juce::Component {
public:
    void paint(juce::Graphics &g) override
    {
        g.setColour(juce::Colours::black);
        g.drawLine(0, 0, float(getWidth()), float(getHeight()), 1.5f);
    }
};

class WheelScroll : public CanvasTest {
protected:
    static void SetUpTestSuite()
    {
        // The toolkit counts a program as a standalone application when this pointer is set, so
        // the function is installed although it returns no application object.
        juce::JUCEApplicationBase::createInstance = [] { return static_cast<juce::JUCEApplicationBase *>(nullptr); };
        CanvasTest::SetUpTestSuite();
    }
    void SetUp() override
    {
        CanvasTest::SetUp();
        double size[2] = {15, 15};
        object_attr_setdouble_array(patcher, gensym("gridsize"), 2, size);
        object_attr_setfloat(patcher, gensym("devicewidth"), 500);
        object_attr_setfloat(patcher, gensym("deviceheight"), 450);
        view->grid = 1;
        // A box this far out makes the content larger than the window, which gives the wheel room
        // to scroll.
        box("tui", 1200, 1400);
        canvas->doUpdateBounds();
        juce::Component *layer = canvas->getPatchlineLayer();
        for (int k = 0; k < 12; ++k) {
            // Positions are chosen in content coordinates and converted to the layer's own, from
            // (30, 0) for the first cord to (470, 660) for the last.
            juce::Point<int> p =
                layer->getLocalPoint(canvas->getContentComponent(), juce::Point<int>(30 + 40 * k, 60 * k));
            cords[k].setBounds(p.x, p.y, 90, 70);
            layer->addAndMakeVisible(cords[k]);
        }
        canvas->addToDesktop(0);
        canvas->setVisible(true);
    }
    void TearDown() override
    {
        // The cords are members of the fixture and the layer does not own them, so they are
        // detached while the canvas still exists.
        for (auto &c : cords)
            canvas->getPatchlineLayer()->removeChildComponent(&c);
        canvas->removeFromDesktop();
        CanvasTest::TearDown();
    }
    static void run_for(int ms)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
    }
    static juce::File reference()
    {
        return juce::File(VYL_CANVAS_REFERENCES).getChildFile("wheel_scrolled.png");
    }

    DiagonalCord cords[12];
};

TEST_F(WheelScroll, MatchesTheReference)
{
    run_for(200);
    juce::MouseWheelDetails wheel{0.0f, -0.5f, false, false, false};
    juce::Point<float> at(300, 200);
    juce::Viewport *viewport = canvas->getViewport();
    juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0, 0, 0, 0, viewport,
                           viewport, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 0, false);
    viewport->mouseWheelMove(event, wheel);
    run_for(200);
    // A negative wheel delta moves the view down. Without this check, a wheel that did nothing
    // would show up just as a picture mismatch.
    EXPECT_GT(canvas->getViewport()->getViewPositionY(), 0);
    expect_matches_reference(canvas->createComponentSnapshot(canvas->getLocalBounds(), true, 1.0f), reference());
}

} // namespace
