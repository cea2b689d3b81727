/*
 * The component showing a page over its box (web_component.h).
 */
#include "web_component.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include "offscreen_web_component.h"

namespace vyl::web {

WebComponent::WebComponent(std::shared_ptr<BrowserClient> client, std::shared_ptr<ImageRenderer> renderer)
    : client_(std::move(client)), renderer_(std::move(renderer))
{
}

void WebComponent::loadUrl(const juce::String &url)
{
    pending_.clear();
    if (url.isEmpty() || !client_)
        return;
    if (!offscreen_) {
        if (!getPeer()) {
            pending_ = url;
            return;
        }
        client_->EnsureView();
        hosts_ = true;
        embed();
    }
    show_page();
    client_->LoadUrl(url.toRawUTF8());
}

void WebComponent::show_page()
{
    if (child_ || !client_ || !offscreen_)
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

void WebComponent::setRenderOffscreen(bool offscreen)
{
    if (offscreen == offscreen_)
        return;
    offscreen_ = offscreen;
    hosts_ = false;
    child_.reset();
}

/* The page's window as the child, while this component hosts it. */
void WebComponent::embed()
{
    const unsigned long window = hosts_ && client_ ? client_->native_window() : 0;
    if (child_ || !window)
        return;
    child_ = std::make_unique<juce::XEmbedComponent>(window, true, false);
    addAndMakeVisible(*child_);
    place_child();
}

/* The child fills the component.  An embedded window shows whatever the
   toolkit's visibility says, so a hidden component moves it out of its
   window's area (unembedding it would end the page's window). */
void WebComponent::place_child()
{
    if (!child_)
        return;
    const bool shown = offscreen_ || isVisible();
    child_->setBounds(shown ? getLocalBounds() : getLocalBounds().translated(-30000, -30000));
}

void WebComponent::visibilityChanged()
{
    place_child();
}

void WebComponent::resized()
{
    place_child();
}

void WebComponent::parentHierarchyChanged()
{
    if (pending_.isNotEmpty() && getPeer()) {
        const juce::String url = pending_; // loadUrl clears what it is given
        loadUrl(url);
    }
}

} // namespace vyl::web
