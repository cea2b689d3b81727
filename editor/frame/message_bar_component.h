/*
 * The message bar of a patcher window: the yellow strip that shows a
 * patcher's first pending error or notice, an underlined prefix (the class
 * that raised it), the message, an optional link, an optional "Don't show
 * again" box bound to a simple preference, and a close button.  It only
 * shows and reports: its listeners (the frame) decide what clicks do.
 */
#ifndef VYL_EDITOR_FRAME_MESSAGE_BAR_COMPONENT_H
#define VYL_EDITOR_FRAME_MESSAGE_BAR_COMPONENT_H

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/internal/check_box_toggle_button.h"
#include "vyl/types.h"
#include "vyl_hyperlink_button.h"

namespace vyl::editor {

class MessageBarComponent;

class MessageBarComponentListener {
public:
    virtual ~MessageBarComponentListener() = default;
    virtual void messageBarClicked(MessageBarComponent *bar) = 0;
    virtual void messageBarClearButtonClicked(MessageBarComponent *bar) = 0;
    virtual void messageBarLinkButtonClicked(MessageBarComponent *bar, juce::Button *button) = 0;
};

class MessageBarComponent : public juce::Component, public juce::TooltipClient, public juce::Button::Listener {
public:
    static constexpr int barHeight = 26;

    MessageBarComponent();
    ~MessageBarComponent() override;

    /* Shows the message; true when the bar must stay closed: the text is
       empty, or the simple preference dontShowKey holds a non-zero number. */
    bool setMessage(const juce::String &prefix, const juce::String &text, const juce::String &linkText,
                    const juce::String &url, t_symbol *dontShowKey, juce::String &dontShowLabel);
    /* A null key removes the box; a key makes one (labelled, or "Don't
       show again") unless one stands, which takes the new label unticked. */
    void setDontShowAgain(t_symbol *key, juce::String &label);
    void addHyperLink(const juce::String &linkText, const juce::String &url);
    void removeHyperLink();
    /* Listeners are told last added first. */
    void addListener(MessageBarComponentListener *listener);
    void removeListener(MessageBarComponentListener *listener);
    int hyperLinkWidth() const;
    int prefixWidth() const;

    const juce::String &getPrefix() const
    {
        return prefix;
    }
    const juce::String &getText() const
    {
        return text;
    }
    VylHyperlinkButton *getLinkButton() const
    {
        return linkButton.get();
    }
    const juce::URL *getLinkUrl() const
    {
        return linkUrl.get();
    }
    /* The link's address as given (its text when given none): the
       toolkit's URL would rewrite a "vyl:" message's "?" and "#". */
    const juce::String &getLinkAddress() const
    {
        return linkAddress;
    }
    CheckBoxToggleButton *getDontShowBox() const
    {
        return dontShowBox.get();
    }
    const juce::Font &getFont() const
    {
        return font;
    }
    bool isCloseHighlighted() const
    {
        return closeHighlighted;
    }

    juce::String getTooltip() override
    {
        return {};
    }
    void paint(juce::Graphics &g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void buttonClicked(juce::Button *button) override;

private:
    template <typename Fn> void tellListeners(Fn fn);
    float closeLeft() const;

    juce::Array<MessageBarComponentListener *> listeners;
    juce::String prefix;
    juce::String text;
    juce::Font font;
    bool closeDown = false;
    bool closeHighlighted = false;
    std::unique_ptr<juce::URL> linkUrl;
    juce::String linkAddress;
    std::unique_ptr<VylHyperlinkButton> linkButton;
    std::unique_ptr<CheckBoxToggleButton> dontShowBox;
    t_symbol *dontShowKey = nullptr;
};

} // namespace vyl::editor

#endif
