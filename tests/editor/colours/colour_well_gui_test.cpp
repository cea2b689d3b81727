// The colour well in a window of its own on a display managed by openbox,
// with the server's pointer (xdotool): clicks open and close the colour
// popup (the stand-in) with the pause after a close, a press darkens the
// swatch in its left two thirds only, a drag of a draggable well keeps the
// items of the drag under way while it moves, and the shared panel opened
// by "picker" tells the well's clients when it closes.
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "colour_well_fixtures.h"
#include "panel_window.h"
#include "vyl/internal/jdrag.h"
#include "vyl/systime.h"

namespace {

using welltest::ColourWellTest;

struct DragWindow : juce::Component, juce::DragAndDropContainer {
    DragWindow() : juce::Component("colour well window") {}
};

using coloursgui::run_until;
using coloursgui::xdotool;

class ColourWellWindow : public ColourWellTest {
protected:
    void TearDown() override
    {
        std::system("xdotool mouseup 1 mousemove 10 10 2>/dev/null");
        run_until([&] { return !window || !window->isDragAndDropActive(); });
        run_until([&] { return !window || !window->isMouseOverOrDragging(true); }, 1000);
        if (window && well_component)
            window->removeChildComponent(well_component);
        ColourWellTest::TearDown();
        window.reset();
    }
    // The well's component, 40 by 40, in a window at 300, 300.
    ColorWellComponent *showInWindow(const std::string &attributes = "")
    {
        if (!make_well(40, attributes))
            return nullptr;
        set_colour("color", 0.2, 0.6, 1, 1);
        well_component = show(40);
        window = std::make_unique<DragWindow>();
        window->setBounds(300, 300, 120, 120);
        window->addAndMakeVisible(well_component);
        well_component->setTopLeftPosition(30, 30);
        window->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        window->setVisible(true);
        window->toFront(true);
        if (!run_until([&] { return window->getPeer() && window->isShowing(); }))
            return nullptr;
        return well_component;
    }
    void pointer(juce::Point<int> local, const std::string &action = "")
    {
        const juce::Point<int> s = well_component->localPointToGlobal(local);
        xdotool("mousemove " + std::to_string(s.x) + " " + std::to_string(s.y) + " " + action);
    }
    // A busy server maps the window late: the pointer goes over the well
    // until the toolkit finds it there.
    bool pointerReaches()
    {
        for (int k = 0; k < 40 && !well_component->isMouseOver(); ++k) {
            pointer({14 + k % 5, 20});
            run_until([&] { return well_component->isMouseOver(); }, 100);
        }
        return well_component->isMouseOver();
    }
    size_t events() const
    {
        return editorsupport::colour_events().size();
    }
    // Clicks the well and waits until the popup is there (or gone).
    bool clickUntil(bool open)
    {
        pointer({14, 20}, "click 1");
        return run_until([&] { return (editorsupport::shown_colour_popup() != nullptr) == open; }, 2000);
    }

    std::unique_ptr<DragWindow> window;
    ColorWellComponent *well_component = nullptr;
};

TEST_F(ColourWellWindow, AClickOpensThePopupTheNextClosesItAndOneRightAfterDoesNothing)
{
    ASSERT_NE(showInWindow(), nullptr);
    ASSERT_TRUE(pointerReaches());
    ASSERT_TRUE(clickUntil(true));
    EXPECT_EQ(editorsupport::colour_events().front(), "popup made 4 3");
    EXPECT_TRUE(well_component->isPressed());
    ASSERT_TRUE(clickUntil(false));
    EXPECT_EQ(object_attr_getobj(box, gensym("popup")), nullptr);
    EXPECT_FALSE(well_component->isPressed());
    const uint32_t closed = systime_ms();
    const size_t before = events();
    pointer({14, 20}, "click 1");
    run_until([&] { return !well_component->isMouseButtonDown() && systime_ms() - closed > 150; }, 400);
    if (systime_ms() - closed < 500) { // a loaded machine may take longer than the pause
        EXPECT_EQ(events(), before) << "within the pause: nothing";
    }
    // Once the pause is over a click opens it again.
    run_until([&] { return systime_ms() - closed > 600; }, 2000);
    EXPECT_TRUE(clickUntil(true));
}

TEST_F(ColourWellWindow, APressDarkensTheSwatchInItsLeftTwoThirdsOnly)
{
    ASSERT_NE(showInWindow(), nullptr);
    ASSERT_TRUE(pointerReaches());
    const juce::Colour plain = painted(*well_component).getPixelAt(20, 20);
    struct Press {
        int x;
        bool darker;
    };
    for (const Press &p : {Press{10, true}, Press{26, true}, Press{30, false}, Press{34, false}}) {
        pointer({p.x, 20}, "mousedown 1");
        ASSERT_TRUE(run_until([&] { return well_component->isMouseButtonDown(); })) << p.x;
        const juce::Colour pressed = painted(*well_component).getPixelAt(20, 20);
        EXPECT_EQ(near(pressed, plain), !p.darker) << p.x << ": " << pressed.toDisplayString(true);
        if (p.darker) {
            EXPECT_LT(pressed.getBrightness(), plain.getBrightness()) << p.x;
        }
        // Let go outside, so that no popup opens.
        xdotool("mousemove 10 10 mouseup 1");
        ASSERT_TRUE(run_until([&] { return !well_component->isMouseButtonDown(); }));
        pointerReaches();
    }
}

TEST_F(ColourWellWindow, ADragKeepsItsItemsWhileItMovesAndAWellNotDraggableStartsNone)
{
    ASSERT_NE(showInWindow(R"("draggable":1)"), nullptr);
    ASSERT_TRUE(pointerReaches());
    pointer({20, 20}, "mousedown 1");
    bool dragging = false;
    for (int step = 1; step <= 8 && !dragging; step++) {
        pointer({20 + 4 * step, 20});
        dragging = run_until([&] { return window->isDragAndDropActive(); }, 80);
    }
    ASSERT_TRUE(dragging);
    // A target under the pointer offers an action, as drop targets do.
    jdrag_add_iterated(jdrag_current(), box, gensym("bang"), "Bang", nullptr);
    const std::string items = jdrag_tostring(jdrag_current());
    for (int step = 1; step <= 6; step++) {
        pointer({50 + 5 * step, 20 + step});
        run_until([] { return false; }, 30);
        EXPECT_EQ(jdrag_actioncount(jdrag_current()), 1) << "move " << step;
        EXPECT_EQ(jdrag_tostring(jdrag_current()), items) << "move " << step;
    }
    jdrag_clearactions(jdrag_current());
    xdotool("mouseup 1");
    ASSERT_TRUE(run_until([&] { return !window->isDragAndDropActive(); }));

    object_attr_setlong(box, gensym("draggable"), 0);
    pointerReaches();
    pointer({20, 20}, "mousedown 1");
    for (int step = 1; step <= 8 && !window->isDragAndDropActive(); step++) {
        pointer({20 + 4 * step, 20});
        run_until([&] { return window->isDragAndDropActive(); }, 80);
    }
    EXPECT_FALSE(window->isDragAndDropActive());
}

TEST_F(ColourWellWindow, ThePickerOpensTheColorsPanelAndItsCloseStopsTheWell)
{
    ASSERT_NE(showInWindow(), nullptr);
    t_jrgba red = {1, 0, 0, 1};
    object_method(box, gensym("picker"), reinterpret_cast<void *>(1), &red);
    ASSERT_TRUE(run_until([] { return colors_window() && colors_window()->isShowing(); }));
    EXPECT_TRUE(well_component->isPressed());
    colorpanel_window_close();
    ASSERT_TRUE(run_until([&] {
        const std::vector<std::string> names = told();
        return !names.empty() && names.back() == "colorwell_stop";
    }));
    EXPECT_FALSE(well_component->isPressed());
    // A second picker starts anew.
    object_method(box, gensym("picker"), reinterpret_cast<void *>(1), &red);
    ASSERT_TRUE(run_until([] { return colors_window() && colors_window()->isShowing(); }));
    colorpanel_window_close();
}

} // namespace
