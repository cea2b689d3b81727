/*
 * The small round close button of the find bar and the completion list: a
 * disc with a cross that never takes the keyboard focus.  Without an
 * owning box it paints in the interface's default colours.
 */
#ifndef VYL_EDITOR_FRAME_CLOSE_BUTTON_H
#define VYL_EDITOR_FRAME_CLOSE_BUTTON_H

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor {

class CloseButton : public juce::Button {
public:
    explicit CloseButton(const juce::String &name);

    /* Only repaints: the colours come from the owning box or the defaults. */
    void setColours(juce::Colour, juce::Colour, juce::Colour)
    {
        repaint();
    }
    void paintButton(juce::Graphics &g, bool over, bool down) override;
};

} // namespace vyl::editor

#endif
