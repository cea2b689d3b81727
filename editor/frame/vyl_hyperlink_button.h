/*
 * The application's link button: it opens web addresses ("http" and
 * "https") itself, through the desktop's opener (xdg-open, started without
 * a shell), and nothing else; its listeners hear every click.
 */
#ifndef VYL_EDITOR_FRAME_VYL_HYPERLINK_BUTTON_H
#define VYL_EDITOR_FRAME_VYL_HYPERLINK_BUTTON_H

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor {

class VylHyperlinkButton : public juce::HyperlinkButton {
public:
    /* An empty address makes the link's text its address. */
    VylHyperlinkButton(const juce::String &linkText, const juce::URL &url);

    void clicked() override;

    /* Whether the address's scheme is exactly "http" or "https" (any case). */
    static bool isWebAddress(const juce::String &address);
    /* Hands a web address to the desktop's opener; false when it is none
       or the opener cannot be started. */
    static bool openWebAddress(const juce::String &address);
};

} // namespace vyl::editor

#endif
