/*
 * The least message bar: two labels, a link and a clear button in a row.
 */
#include "message_bar_component.h"

#include "vyl/internal/dictionary.h"
#include "vyl/internal/symbol.h"
#include "vyl/simpleprefs.h"

namespace vyl::editor {

namespace {

bool dont_show(t_symbol *id)
{
    t_dictionary *prefs = id && id->s_name[0] ? simpleprefs_dictionary() : nullptr;
    t_atom_long value = 0;
    return prefs && dictionary_getlong(prefs, id, &value) == KERNEL_ERR_NONE && value != 0;
}

} // namespace

MessageBarComponent::MessageBarComponent()
{
    setSize(400, barHeight);
    for (juce::Component *c : {static_cast<juce::Component *>(&title), static_cast<juce::Component *>(&message)}) {
        c->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(c);
    }
    title.setFont(juce::Font(12.0f, juce::Font::bold));
    message.setFont(juce::Font(12.0f));
    addChildComponent(link);
    addAndMakeVisible(clear);
    clear.onClick = [this] {
        if (listener)
            listener->messageBarClearButtonClicked(this);
    };
}

bool MessageBarComponent::setMessage(const juce::String &newTitle, const juce::String &text,
                                     const juce::String &linktext, const juce::String &hyperlink, t_symbol *dontshowid)
{
    title.setText(newTitle, juce::dontSendNotification);
    message.setText(text, juce::dontSendNotification);
    link.setButtonText(linktext);
    // Kept as text: the toolkit's copy of an empty URL reads a null block.
    link.hyperlink = hyperlink;
    link.setVisible(linktext.isNotEmpty());
    resized();
    return text.isEmpty() || dont_show(dontshowid);
}

void MessageBarComponent::mouseDown(const juce::MouseEvent &)
{
    if (listener)
        listener->messageBarClicked(this);
}

void MessageBarComponent::LinkButton::clicked()
{
    if (bar.listener)
        bar.listener->messageBarLinkButtonClicked(&bar, this);
}

void MessageBarComponent::paint(juce::Graphics &g)
{
    g.fillAll(juce::Colour(0xfff2d675));
}

void MessageBarComponent::resized()
{
    juce::Rectangle<int> r = getLocalBounds().reduced(4, 2);
    clear.setBounds(r.removeFromRight(barHeight - 4));
    if (link.isVisible())
        link.setBounds(r.removeFromRight(juce::jmin(r.getWidth(), 120)));
    title.setBounds(r.removeFromLeft(juce::jmin(r.getWidth(), title.getFont().getStringWidth(title.getText()) + 12)));
    message.setBounds(r);
}

} // namespace vyl::editor
