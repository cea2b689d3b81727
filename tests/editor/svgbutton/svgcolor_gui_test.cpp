// The SVG button in a window of its own on a display managed by openbox,
// with the server's pointer (xdotool): entering, pressing, releasing and
// leaving tell the box's clients in that order, the mouse-over pairs show
// on the screen while the pointer rests on the button, and a drag from the
// button starts only while the box is draggable.
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "display_waits.h"
#include "svgcolor_fixtures.h"

unsigned long web_screen_pixel(int x, int y);

namespace {

using editorsupport::pixel_near;
using editorsupport::run_until;
using editorsupport::xdotool;
using svgtest::SvgButtonTest;
using vyl::editor::SvgButtonComponent;

struct DragWindow : juce::Component, juce::DragAndDropContainer {
    DragWindow() : juce::Component("svg button window") {}
};

class SvgButtonWindow : public SvgButtonTest {
protected:
    void TearDown() override
    {
        // The pointer let go and taken off the window before it goes, or the
        // toolkit would leave the next window without it.
        std::system("xdotool mouseup 1 mousemove 10 10 2>/dev/null");
        run_until([&] { return !window || !window->isDragAndDropActive(); });
        run_until([&] { return !window || !window->isMouseOverOrDragging(true); }, 1000);
        SvgButtonTest::TearDown();
        window.reset();
    }
    // The box's button, 60 by 60, in a window at 300, 300.
    SvgButtonComponent *showInWindow(const std::string &attributes = "")
    {
        if (!make_square_box(60, 60, attributes))
            return nullptr;
        SvgButtonComponent *c = show(60, 60);
        window = std::make_unique<DragWindow>();
        window->setBounds(300, 300, 120, 120);
        window->addAndMakeVisible(c);
        c->setTopLeftPosition(30, 30);
        window->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        window->setVisible(true);
        window->toFront(true);
        if (!run_until([&] { return window->getPeer() && window->isShowing(); }))
            return nullptr;
        return c;
    }
    // Moves the pointer to the button's local point, then does the action.
    void pointer(SvgButtonComponent *c, juce::Point<int> local, const std::string &action = "")
    {
        const juce::Point<int> s = c->localPointToGlobal(local);
        xdotool("mousemove " + std::to_string(s.x) + " " + std::to_string(s.y) + " " + action);
    }
    // A busy server maps the window late: the pointer goes over the button
    // until the toolkit finds it there.
    bool pointerReaches(SvgButtonComponent *c)
    {
        for (int k = 0; k < 40 && !c->isMouseOver(); ++k) {
            pointer(c, {20 + k % 5, 30});
            run_until([&] { return c->isMouseOver(); }, 100);
        }
        return c->isMouseOver();
    }
    // Presses on the button and moves right step by step: whether a drag
    // got under way.
    bool pressAndDrag(SvgButtonComponent *c)
    {
        bool dragging = false;
        pointer(c, {30, 30}, "mousedown 1");
        for (int step = 1; step <= 8 && !dragging; step++) {
            pointer(c, {30 + 4 * step, 30});
            dragging = run_until([&] { return window->isDragAndDropActive(); }, 80);
        }
        return dragging;
    }
    std::unique_ptr<DragWindow> window;
};

TEST_F(SvgButtonWindow, TheMouseIsToldInOrderAndTheHoverColoursShow)
{
    SvgButtonComponent *c = showInWindow();
    ASSERT_NE(c, nullptr);
    send("remap_off 0 0 0 1 1 0 0 1");
    send("remap_mouseover 0 0 0 1 0 0 1 1");
    const juce::Point<int> centre = c->localPointToGlobal(juce::Point<int>(30, 30));
    ASSERT_TRUE(run_until([&] { return pixel_near(web_screen_pixel(centre.x, centre.y), 0xff0000); }))
        << std::hex << web_screen_pixel(centre.x, centre.y);

    ASSERT_TRUE(pointerReaches(c)) << "the server never gave the button the pointer";
    EXPECT_TRUE(run_until([&] { return pixel_near(web_screen_pixel(centre.x, centre.y), 0x0000ff); }))
        << "hovered: the mouse-over pairs";
    pointer(c, {30, 30}, "click 1");
    ASSERT_TRUE(run_until([&] { return editorsupport::notice_names(notices).size() >= 3; }));
    xdotool("mousemove 10 10");
    ASSERT_TRUE(run_until([&] { return !c->isMouseOver(); }));
    EXPECT_TRUE(run_until([&] { return pixel_near(web_screen_pixel(centre.x, centre.y), 0xff0000); }))
        << "left: the off pairs again";
    std::vector<std::string> told = editorsupport::notice_names(notices);
    // Enters while the server finds the window may repeat; the order holds.
    std::vector<std::string> once;
    for (const std::string &n : told)
        if (once.empty() || once.back() != n)
            once.push_back(n);
    EXPECT_EQ(once, (std::vector<std::string>{"mouseenter", "mousedown", "mouseup", "mouseleave"}));
}

TEST_F(SvgButtonWindow, NoDragStartsFromABoxNotDraggable)
{
    SvgButtonComponent *c = showInWindow("\"draggable\":0");
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(pointerReaches(c));
    EXPECT_FALSE(pressAndDrag(c));
    EXPECT_EQ(editorsupport::notice_names(notices).back(), "mousedown") << "pressed, and no drag";
}

TEST_F(SvgButtonWindow, ADragStartsFromADraggableBox)
{
    SvgButtonComponent *c = showInWindow("\"draggable\":1");
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(pointerReaches(c));
    ASSERT_TRUE(pressAndDrag(c));
    EXPECT_TRUE(window->getCurrentDragDescription().toString().isNotEmpty()) << "the box's drag text";
    xdotool("mouseup 1");
    EXPECT_TRUE(run_until([&] { return !window->isDragAndDropActive(); }));
}

} // namespace
