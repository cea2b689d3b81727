// The result views in a window of their own on a display managed by
// openbox, driven by the server's pointer and keyboard (xdotool): the
// window is a drag container; the helpers wait by polling, never by
// sleeping.
#ifndef VYL_TESTS_EDITOR_BROWSER_RESULT_VIEWS_WINDOW_H
#define VYL_TESTS_EDITOR_BROWSER_RESULT_VIEWS_WINDOW_H

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "result_views_fixtures.h"

unsigned long web_screen_pixel(int x, int y);

namespace resultstest {

struct ViewsWindow : juce::Component, juce::DragAndDropContainer {
    ViewsWindow() : juce::Component("result views window") {}
    void paint(juce::Graphics &g) override
    {
        g.fillAll(juce::Colours::white);
    }
};

inline bool run_until(const std::function<bool()> &done, int ms = 5000)
{
    for (int waited = 0; waited < ms && !done(); waited += 10)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    return done();
}

inline void xdotool(const std::string &args)
{
    ASSERT_EQ(0, std::system(("xdotool " + args + " 2>/dev/null").c_str())) << args;
}

/* Whether the screen's 0xRRGGBB is within 12 of the colour in each part. */
inline bool screen_near(juce::Point<int> at, juce::Colour colour)
{
    const unsigned long p = web_screen_pixel(at.x, at.y);
    const int parts[] = {colour.getRed(), colour.getGreen(), colour.getBlue()};
    for (int i = 0; i < 3; i++)
        if (std::abs(int((p >> (16 - 8 * i)) & 0xff) - parts[i]) > 12)
            return false;
    return true;
}

class ViewsWindowTest : public ResultViewsTest {
protected:
    void TearDown() override
    {
        std::system("xdotool key Escape mouseup 1 mouseup 3 mousemove 5 5 2>/dev/null");
        run_until([&] { return !window || !window->isDragAndDropActive(); }, 2000);
        juce::PopupMenu::dismissAllActiveMenus();
        run_until([] { return false; }, 50);
        ResultViewsTest::TearDown(); // deletes the shown components, out of the window
        window.reset();
    }
    // The component in a window at (300, 200), its top-left at (20, 20).
    bool showInWindow(juce::Component *c, int width, int height)
    {
        if (!c)
            return false;
        window = std::make_unique<ViewsWindow>();
        window->setBounds(300, 200, width + 40, height + 40);
        window->addAndMakeVisible(c);
        c->setBounds(20, 20, width, height);
        window->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        window->setVisible(true);
        window->toFront(true);
        return run_until([&] { return window->getPeer() && window->isShowing(); });
    }
    // Moves the pointer over the component's point until the toolkit sees
    // it there (a busy server maps the window late), then does the action.
    bool pointAt(juce::Component *c, juce::Point<int> local, const std::string &action = "")
    {
        for (int k = 0; k < 40; ++k) {
            const juce::Point<int> s = c->localPointToGlobal(local + juce::Point<int>(k % 2, 0));
            xdotool("mousemove " + std::to_string(s.x) + " " + std::to_string(s.y));
            if (run_until([&] { return c->isMouseOver(true); }, 100))
                break;
        }
        if (!c->isMouseOver(true))
            return false;
        const juce::Point<int> s = c->localPointToGlobal(local);
        xdotool("mousemove " + std::to_string(s.x) + " " + std::to_string(s.y) + " " + action);
        return true;
    }
    // The first desktop window other than this one (a menu), or null.
    juce::Component *otherWindow()
    {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); i++)
            if (juce::Component *c = juce::Desktop::getInstance().getComponent(i); c != window.get() && c->isShowing())
                return c;
        return nullptr;
    }
    // Chooses the first item of the menu that shows.
    bool clickFirstMenuItem()
    {
        return clickMenuItem(0);
    }
    // Chooses the item of the menu that shows, counted from 0.
    bool clickMenuItem(int wanted)
    {
        if (!run_until([&] { return otherWindow() != nullptr; }))
            return false;
        juce::Component *menu = otherWindow();
        for (int i = 0; i < menu->getNumChildComponents(); i++) {
            juce::Component *item = menu->getChildComponent(i);
            if (item->getHeight() > 0 && item->isVisible() && wanted-- == 0) {
                for (int k = 0; k < 40 && !item->isMouseOver(); k++) {
                    const juce::Point<int> s = item->localPointToGlobal(item->getLocalBounds().getCentre());
                    xdotool("mousemove " + std::to_string(s.x + k % 2) + " " + std::to_string(s.y));
                    run_until([&] { return item->isMouseOver(); }, 100);
                }
                // The menu takes a release only once it has seen the
                // button down, some time after it showed: press and
                // release again until it has gone.
                for (int k = 0; k < 20 && otherWindow(); k++) {
                    xdotool("mousedown 1");
                    run_until([] { return false; }, 60);
                    xdotool("mouseup 1");
                    run_until([&] { return otherWindow() == nullptr; }, 150);
                }
                return otherWindow() == nullptr;
            }
        }
        return false;
    }
    std::unique_ptr<ViewsWindow> window;
};

} // namespace resultstest

#endif
