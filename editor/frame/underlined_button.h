/*
 * A button that looks like a link and only tells its listeners it was
 * clicked: it never opens an address.
 */
#ifndef VYL_EDITOR_FRAME_UNDERLINED_BUTTON_H
#define VYL_EDITOR_FRAME_UNDERLINED_BUTTON_H

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor {

class UnderlinedButton : public juce::HyperlinkButton {
public:
    explicit UnderlinedButton(const juce::String &text) : juce::HyperlinkButton(text, juce::URL()) {}

    void clicked() override {}
};

} // namespace vyl::editor

#endif
