/*
 * The component showing a page over its box (web_component.h).
 */
#include "web_component.h"

#include "offscreen_web_component.h"

namespace vyl::web {

WebComponent::WebComponent(std::shared_ptr<BrowserClient> client, std::shared_ptr<ImageRenderer> renderer)
    : client_(std::move(client)), renderer_(std::move(renderer))
{
}

void WebComponent::loadUrl(const juce::String &url)
{
    if (url.isEmpty() || !client_)
        return;
    show_page();
    client_->LoadUrl(url.toRawUTF8());
}

void WebComponent::show_page()
{
    if (child_ || !client_)
        return;
    child_ = std::make_unique<OffscreenWebComponent>(*this, client_, renderer_);
    addAndMakeVisible(*child_);
    child_->setBounds(getLocalBounds());
}

void WebComponent::onCursorChange(const char *cursor)
{
    const juce::String name = juce::String::fromUTF8(cursor ? cursor : "");
    const auto shape = name == "pointer" ? juce::MouseCursor::PointingHandCursor
                       : name == "text"  ? juce::MouseCursor::IBeamCursor
                                         : juce::MouseCursor::NormalCursor;
    if (child_)
        child_->setMouseCursor(shape);
}

void WebComponent::resized()
{
    if (child_)
        child_->setBounds(getLocalBounds());
}

} // namespace vyl::web
