// A plain window on the desktop for tests of windows and events: it counts
// and times its paints, keeps the keys it was sent, runs a test's action
// on a mouse press or move, and drives the mouse through its peer as the
// window system would.
#ifndef VYL_TESTS_TEST_WINDOW_H
#define VYL_TESTS_TEST_WINDOW_H

#include <functional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::tests {

class TestWindow : public juce::Component {
public:
    TestWindow(int x, int y, int width = 200, int height = 150)
    {
        setOpaque(true);
        setWantsKeyboardFocus(true);
        setBounds(x, y, width, height);
        addToDesktop(0);
        setVisible(true);
    }
    ~TestWindow() override
    {
        removeFromDesktop();
    }

    void paint(juce::Graphics &g) override
    {
        g.fillAll(juce::Colours::lightgrey);
        paint_times.push_back(juce::Time::getMillisecondCounter());
    }
    void mouseDown(const juce::MouseEvent &) override
    {
        if (on_mouse_down)
            on_mouse_down();
    }
    void mouseMove(const juce::MouseEvent &) override
    {
        if (on_mouse_move)
            on_mouse_move();
    }
    bool keyPressed(const juce::KeyPress &key) override
    {
        keys.push_back(key);
        return true;
    }

    juce::ComponentPeer &peer()
    {
        return *getPeer();
    }

    /* A mouse move, press or release at a point of the window, through its peer. */
    void mouse(juce::Point<float> at, juce::ModifierKeys buttons = {})
    {
        peer().handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, buttons,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    }
    void click(juce::Point<float> at)
    {
        mouse(at, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
        mouse(at);
    }

    std::vector<juce::uint32> paint_times;
    std::vector<juce::KeyPress> keys;
    std::function<void()> on_mouse_down, on_mouse_move;
};

} // namespace vyl::tests

#endif
