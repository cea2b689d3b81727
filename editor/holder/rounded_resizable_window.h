/*
 * A resizable desktop window drawn as one rounded rectangle in its
 * background colour, with its corner resizer, when it has one, a little
 * inside the rounded corner.
 */
#ifndef VYL_EDITOR_ROUNDED_RESIZABLE_WINDOW_H
#define VYL_EDITOR_ROUNDED_RESIZABLE_WINDOW_H

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor {

class RoundedResizableWindow : public juce::ResizableWindow {
public:
    static constexpr float k_corner_size = 15.0f;
    static constexpr int k_resizer_inset = 24;
    static constexpr int k_resizer_size = 18;

    using juce::ResizableWindow::ResizableWindow;

    void paint(juce::Graphics &g) override;
    void resized() override;
    virtual juce::Colour getBackgroundColor()
    {
        return findColour(backgroundColourId);
    }

    /* The corner resizer the window shows, or null. */
    juce::ResizableCornerComponent *cornerResizer() const;
};

} // namespace vyl::editor

#endif
