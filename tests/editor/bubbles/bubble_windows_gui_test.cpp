// On a display managed by openbox: a bubble that follows a box moves with
// it and goes when the box hides, stays hidden while another window covers
// a corner of the box, and lets a click on it through to the window
// beneath.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "vyl/internal/bubble_component.h"
#include "toolkit_application.h"

namespace {

using vyl::editor::BubbleMessageComponent;

struct Window : juce::Component {
    Window()
    {
        setOpaque(true);
    }
    void paint(juce::Graphics &g) override
    {
        g.fillAll(juce::Colours::white);
    }
    void mouseDown(const juce::MouseEvent &) override
    {
        ++clicks;
    }
    int clicks = 0;
};

struct Box : juce::Component {
    void paint(juce::Graphics &g) override
    {
        g.fillAll(juce::Colours::grey);
    }
};

constexpr int k_bubbleFlags = juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresKeyPresses |
                              juce::ComponentPeer::windowIgnoresMouseClicks;

class BubbleWindows : public vyl::tests::ToolkitApplication {
protected:
    void SetUp() override
    {
        ToolkitApplication::SetUp();
        window.setBounds(200, 200, 500, 400);
        box.setBounds(150, 150, 80, 30);
        window.addAndMakeVisible(box);
        window.addToDesktop(0);
        window.setWantsKeyboardFocus(true);
        window.setVisible(true);
        window.toFront(true);
        run_until([this] { return window.isShowing() && window.getPeer(); });
        // A click makes the window the active one, and the process the
        // foreground one, as a user's would.
        click(window.getScreenBounds().getTopLeft() + juce::Point<int>(20, 20));
        run_until([this] { return window.clicks > 0 && juce::Process::isForegroundProcess(); });
        window.clicks = 0;
    }
    void TearDown() override
    {
        delete bubble.getComponent();
        window.removeFromDesktop();
        ToolkitApplication::TearDown();
    }
    static void run_for(int ms)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
    }
    static bool run_until(const std::function<bool()> &done)
    {
        for (int k = 0; k < 300 && !done(); ++k)
            run_for(10);
        return done();
    }
    static void click(juce::Point<int> at)
    {
        const juce::String command = "xdotool mousemove " + juce::String(at.x) + " " + juce::String(at.y) + " click 1";
        ASSERT_EQ(0, std::system(command.toRawUTF8()));
    }
    BubbleMessageComponent *make_bubble()
    {
        auto *b = new BubbleMessageComponent;
        b->addToDesktop(k_bubbleFlags);
        bubble = b;
        return b;
    }

    Window window;
    Box box;
    juce::Component::SafePointer<BubbleMessageComponent> bubble;
};

TEST_F(BubbleWindows, AFollowingBubbleMovesWithItsBoxAndGoesWhenItHides)
{
    BubbleMessageComponent *b = make_bubble();
    ASSERT_TRUE(b->showAt(&box, "following")) << "the box shows whole";
    EXPECT_TRUE(b->isVisible());
    const juce::Point<int> tip = b->tip;
    box.setTopLeftPosition(box.getX() + 40, box.getY() + 30);
    run_for(100);
    EXPECT_EQ(tip + juce::Point<int>(40, 30), b->tip);
    box.setVisible(false);
    EXPECT_EQ(nullptr, bubble.getComponent()) << "deleted with no fade";
    box.setVisible(true);
}

TEST_F(BubbleWindows, AWindowOverACornerOfTheBoxKeepsTheBubbleHidden)
{
    Window cover;
    const juce::Rectangle<int> target = box.getScreenBounds();
    cover.setBounds(target.getRight() - 10, target.getBottom() - 10, 100, 100);
    cover.addToDesktop(0);
    cover.setVisible(true);
    cover.toFront(false);
    // The window manager stacks the cover when it gets to it: until then
    // a bubble may show, and goes with the next try.
    BubbleMessageComponent *b = nullptr;
    const bool hidden = run_until([&] {
        delete bubble.getComponent();
        b = make_bubble();
        return !b->showAt(&box, "covered");
    });
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(b->isVisible());
    cover.removeFromDesktop();
}

TEST_F(BubbleWindows, AClickOnABubbleThatIgnoresClicksReachesTheWindowBeneath)
{
#if !VYL_JUCE_PATCHED
    GTEST_SKIP() << "the unpatched toolkit drops a click under a window that ignores clicks";
#endif
    BubbleMessageComponent *b = make_bubble();
    ASSERT_TRUE(b->showAt(&box, "click through me"));
    run_until([b] { return b->isShowing(); });
    run_for(200);
    const juce::Rectangle<int> over = b->getScreenBounds();
    ASSERT_TRUE(window.getScreenBounds().contains(over)) << "the bubble lies over the window";
    click(over.getCentre());
    EXPECT_TRUE(run_until([this] { return window.clicks > 0; }));
    EXPECT_EQ(1, window.clicks);
    EXPECT_NE(nullptr, bubble.getComponent()) << "the bubble itself took nothing";
}

} // namespace
