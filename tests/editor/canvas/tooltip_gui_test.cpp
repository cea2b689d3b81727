// On a display, through the toolkit's own tooltip window: a mouse resting
// on a hinted box of a locked view shows the hint after the delay the box's
// object asks for.
#include <gtest/gtest.h>

#include "mouse_fixtures.h"
#include "vyl/internal/class.h"
#include "vyl/internal/object.h"
#include "vyl/internal/tooltip_client.h"

namespace {

using namespace canvastest;

void *hint_delay_200(t_object *, int32_t *delay)
{
    *delay = 200;
    return nullptr;
}

class TooltipGui : public MouseTest {
protected:
    static void SetUpTestSuite()
    {
        juce::JUCEApplicationBase::createInstance = [] { return static_cast<juce::JUCEApplicationBase *>(nullptr); };
        MouseTest::SetUpTestSuite();
    }
    static void run_for(int ms)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
    }
};

TEST_F(TooltipGui, AMouseRestingOnAHintedBoxShowsItsHint)
{
    vyl::editor::VylTooltipWindow tips;
    t_object *b = box("tnoborder", 100, 100, 80, 30);
    object_attr_setsym(b, gensym("hint"), gensym("turns the volume"));
    class_addmethod(object_class(b), reinterpret_cast<method>(hint_delay_200), "gethintdelay", ATOMTYPE_CANT, 0);
    set_mode(true, false);
    canvas->setTopLeftPosition(40, 40);
    canvas->addToDesktop(0);
    canvas->setVisible(true);
    canvas->toFront(true);
    // Tooltips show only in the active application, which the toolkit
    // learns from a focus change: a window manager that focuses the window
    // while it is mapped may send none it hears, so the focus goes to a
    // second window and back until it has heard one.
    juce::Component other;
    other.setBounds(600, 600, 20, 20);
    for (int k = 0; k < 25 && !juce::Process::isForegroundProcess(); ++k) {
        if (!other.isOnDesktop())
            other.addToDesktop(0);
        other.setVisible(true);
        other.toFront(true);
        run_for(100);
        canvas->toFront(true);
        run_for(100);
    }
    other.removeFromDesktop();
    ASSERT_TRUE(juce::Process::isForegroundProcess()) << "the window never became active";

    int x = 0, y = 0;
    canvas->canvasToComponentPosition(canvas.get(), 140, 115, x, y);
    juce::Point<float> at{float(x), float(y)};
    juce::Desktop::setMousePosition(canvas->localPointToGlobal(at.roundToInt()));
    auto time = juce::Time::currentTimeMillis();
    for (int k = 0; k < 3; ++k)
        canvas->getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse,
                                            at + juce::Point<float>(float(k), 0), juce::ModifierKeys(), 1.0f, 0.0f,
                                            time + 20 * k);
    bool shown = false;
    for (int k = 0; k < 30 && !shown; ++k) {
        run_for(100);
        shown = tips.isVisible();
    }
    EXPECT_TRUE(shown);
    EXPECT_EQ(component(b)->getTooltip(), "turns the volume");
    canvas->removeFromDesktop();
}

} // namespace
