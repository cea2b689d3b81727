/*
 * The message bar of a patcher window: a 26-pixel bar
 * that shows a patcher's first obtrusive error (its title, text, an
 * optional link and a clear button) and tells its listener about clicks
 * on it, on the clear button and on the link.
 */
#ifndef VYL_EDITOR_FRAME_MESSAGE_BAR_COMPONENT_H
#define VYL_EDITOR_FRAME_MESSAGE_BAR_COMPONENT_H

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/types.h"

namespace vyl::editor {

class MessageBarComponent;

class MessageBarComponentListener {
public:
    virtual ~MessageBarComponentListener() = default;
    virtual void messageBarClicked(MessageBarComponent *bar) = 0;
    virtual void messageBarClearButtonClicked(MessageBarComponent *bar) = 0;
    virtual void messageBarLinkButtonClicked(MessageBarComponent *bar, juce::Button *button) = 0;
};

class MessageBarComponent : public juce::Component {
public:
    static constexpr int barHeight = 26;

    MessageBarComponent();

    void setListener(MessageBarComponentListener *l)
    {
        listener = l;
    }
    /* Shows the message; answers whether the bar should hide: when the
       message is empty or the simple preference dontshowid is set. */
    bool setMessage(const juce::String &title, const juce::String &message, const juce::String &linktext,
                    const juce::String &hyperlink, t_symbol *dontshowid);

    juce::String getTitle() const
    {
        return title.getText();
    }
    juce::String getMessage() const
    {
        return message.getText();
    }
    juce::Button &getClearButton()
    {
        return clear;
    }
    juce::HyperlinkButton &getLinkButton()
    {
        return link;
    }
    juce::String getHyperlink() const
    {
        return link.hyperlink;
    }

    void mouseDown(const juce::MouseEvent &) override;
    void paint(juce::Graphics &g) override;
    void resized() override;

private:
    /* A link that tells the bar's listener instead of opening itself. */
    class LinkButton : public juce::HyperlinkButton {
    public:
        explicit LinkButton(MessageBarComponent &bar) : bar(bar) {}
        void clicked() override;

        juce::String hyperlink;

    private:
        MessageBarComponent &bar;
    };

    MessageBarComponentListener *listener = nullptr;
    juce::Label title, message;
    LinkButton link{*this};
    juce::TextButton clear{"x"};
};

} // namespace vyl::editor

#endif
