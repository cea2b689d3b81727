// What the canvas mouse tests share: the test boxes that record their
// mouse, keys and focus, and synthetic toolkit events (from the main
// mouse source) at canvas points, on a box's component or on the canvas's
// content, pressed, dragged and released as one gesture.
#ifndef VYL_TESTS_CANVAS_MOUSE_FIXTURES_H
#define VYL_TESTS_CANVAS_MOUSE_FIXTURES_H

#include "canvas_fixtures.h"
#include "press_boxes.h"
#include "vyl/internal/jpatchercontroller.h"

namespace canvastest {

// The toolkit's raw flags for the keys as the system names them.
enum : int {
    LEFT = juce::ModifierKeys::leftButtonModifier,
    RIGHT = juce::ModifierKeys::rightButtonModifier,
    SHIFT = juce::ModifierKeys::shiftModifier,
    COMMAND = juce::ModifierKeys::ctrlModifier,
    OPTION = juce::ModifierKeys::altModifier,
    CONTROL = 256 // the Super key, which stands for Control
};

class MouseTest : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        editorsupport::press_boxes_init();
        editorsupport::press_heard().clear();
        editorsupport::press_hook() = nullptr;
        editorsupport::press_key_answer() = 0;
    }
    void TearDown() override
    {
        editorsupport::press_hook() = nullptr;
        CanvasTest::TearDown();
    }

    juce::MouseEvent event(juce::Component *c, t_pt at, int flags, int clicks, bool dragged)
    {
        int x = 0, y = 0;
        canvas->canvasToComponentPosition(c, at.x, at.y, x, y);
        juce::Point<float> p{float(x), float(y)};
        juce::Point<float> down = pressComponent == c ? pressPosition : p;
        juce::MouseInputSource mouse = juce::Desktop::getInstance().getMainMouseSource();
        return juce::MouseEvent(mouse, p, juce::ModifierKeys(flags), 1.0f, 0, 0, 0, 0, c, c, pressTime + pressLength,
                                down, pressTime, clicks, dragged);
    }
    juce::MouseEvent press_event(juce::Component *c, t_pt at, int flags, int clicks)
    {
        pressComponent = nullptr;
        pressTime = juce::Time::getCurrentTime();
        pressLength = juce::RelativeTime();
        juce::MouseEvent e = event(c, at, flags, clicks, false);
        pressComponent = c;
        pressPosition = e.position;
        return e;
    }
    juce::Component *content()
    {
        return canvas->getContentComponent();
    }

    // On the empty canvas.
    void down(t_pt at, int flags = 0, int clicks = 1)
    {
        canvas->mouseDown(press_event(content(), at, flags | LEFT, clicks));
    }
    void drag(t_pt at, int flags = 0)
    {
        canvas->mouseDrag(event(content(), at, flags | LEFT, 1, true));
    }
    void up(t_pt at, int flags = 0, int clicks = 1, bool dragged = false)
    {
        canvas->mouseUp(event(content(), at, flags | LEFT, clicks, dragged));
    }
    void click(t_pt at, int flags = 0, int clicks = 1)
    {
        down(at, flags, clicks);
        up(at, flags, clicks);
    }

    // On a box: the point is in canvas units.
    void down(t_object *b, t_pt at, int flags = 0, int clicks = 1)
    {
        component(b)->mouseDown(press_event(component(b), at, flags | LEFT, clicks));
    }
    void drag(t_object *b, t_pt at, int flags = 0)
    {
        component(b)->mouseDrag(event(component(b), at, flags | LEFT, 1, true));
    }
    void up(t_object *b, t_pt at, int flags = 0, int clicks = 1, bool dragged = false)
    {
        if (BoxComponent *c = component(b))
            c->mouseUp(event(c, at, flags | LEFT, clicks, dragged));
    }
    void click(t_object *b, t_pt at, int flags = 0, int clicks = 1)
    {
        down(b, at, flags, clicks);
        up(b, at, flags, clicks);
    }

    long heard_of(t_object *b, const std::string &selector) const
    {
        long n = 0;
        for (const editorsupport::PressHeard &h : editorsupport::press_heard())
            n += h.object == b && h.selector == selector;
        return n;
    }
    bool transaction_open()
    {
        return jpatchercontroller_insidetransaction(jpatcher_get_controller(patcher)) != 0;
    }
    std::vector<t_object *> selected() const
    {
        std::vector<t_object *> out;
        for (auto *s : canvas->getSelectedBoxSet().getItemArray())
            out.push_back(s->getObject());
        return out;
    }

    juce::Component *pressComponent = nullptr;
    juce::Point<float> pressPosition;
    juce::Time pressTime;
    juce::RelativeTime pressLength;
};

// On a display: the canvas shown as a window of its own at (40, 40), with
// the toolkit's message loop run for it by run_for.
class MouseOnDesktopTest : public MouseTest {
protected:
    static void SetUpTestSuite()
    {
        juce::JUCEApplicationBase::createInstance = [] { return static_cast<juce::JUCEApplicationBase *>(nullptr); };
        MouseTest::SetUpTestSuite();
    }
    void SetUp() override
    {
        MouseTest::SetUp();
        canvas->setTopLeftPosition(40, 40);
        canvas->addToDesktop(0);
        canvas->setVisible(true);
    }
    void TearDown() override
    {
        canvas->removeFromDesktop();
        MouseTest::TearDown();
    }
    static void run_for(int ms)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
    }
};

} // namespace canvastest

#endif
