/*
 * The component showing a page over its box (web_component.h).
 */
#include "web_component.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include "offscreen_web_component.h"
#include "page_input.h"
#include "page_still.h"

namespace vyl::web {

WebComponent::WebComponent(std::shared_ptr<BrowserClient> client, std::shared_ptr<ImageRenderer> renderer)
    : client_(std::move(client)), renderer_(std::move(renderer))
{
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

WebComponent::~WebComponent()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    if (holds_page_window())
        client_->set_embedder(nullptr);
    child_.reset();
}

void WebComponent::loadUrl(const juce::String &url)
{
    pending_.clear();
    if (url.isEmpty() || !client_)
        return;
    if (!offscreen_ && !getPeer()) {
        pending_ = url;
        return;
    }
    show_page(); // first: off screen, the page is laid out at its size
    client_->LoadUrl(url.toRawUTF8());
}

void WebComponent::show_page()
{
    if (!client_)
        return;
    if (!offscreen_) {
        wanted_ = true;
        if (getPeer()) {
            client_->EnsureView();
            show_on_screen();
        }
        return;
    }
    if (child_)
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
    wanted_ = false;
    if (holds_page_window())
        client_->set_embedder(nullptr);
    child_.reset();
}

/* The page's window here when no other component holds it, else its
   picture. */
void WebComponent::show_on_screen()
{
    if (child_ || !client_->native_window())
        return;
    if (!client_->embedder())
        take_page_window();
    else
        show_still();
}

void WebComponent::take_page_window()
{
    const unsigned long window = client_->native_window();
    if (holds_page_window() || !window)
        return;
    if (WebComponent *holder = client_->embedder())
        holder->give_up_page_window();
    child_.reset();
    client_->set_embedder(this, [this](unsigned keyval, unsigned state) { menu_key(keyval, state); });
    child_ = std::make_unique<juce::XEmbedComponent>(window, true, false);
    addAndMakeVisible(*child_);
    place_child();
}

/* Taken out of this window, the page's window waits unmapped on the
   desktop for the next. */
void WebComponent::give_up_page_window()
{
    if (!holds_page_window())
        return;
    child_.reset();
    client_->set_embedder(nullptr);
    show_still();
}

void WebComponent::show_still()
{
    juce::Component::SafePointer<WebComponent> self(this);
    child_ = std::make_unique<PageStill>(client_, renderer_, background_, [self] {
        // Later: the picture that was clicked goes.
        juce::MessageManager::callAsync([self] {
            if (self && self->wanted_ && !self->offscreen_)
                self->take_page_window();
        });
    });
    addAndMakeVisible(*child_);
    place_child();
}

/* A key the page left to its window's menus, as if pressed in it. */
void WebComponent::menu_key(unsigned keyval, unsigned state)
{
    const juce::KeyPress key = toolkit_key(keyval, state);
    if (juce::ComponentPeer *peer = getPeer(); peer && key.isValid())
        peer->handleKeyPress(key);
}

/* Focus entering a window of a further view brings the page's window
   there. */
void WebComponent::globalFocusChanged(juce::Component *focused)
{
    if (offscreen_ || !wanted_ || !child_ || holds_page_window() || !focused || !isShowing())
        return;
    if (focused->getTopLevelComponent() == getTopLevelComponent())
        take_page_window();
}

/* The child fills the component.  An embedded window shows whatever the
   toolkit's visibility says, so a hidden component moves it out of its
   window's area (unembedding it would end the page's window); the keys
   it had go back to the window. */
void WebComponent::place_child()
{
    if (!child_)
        return;
    const bool shown = offscreen_ || isVisible();
    if (!shown && child_->hasKeyboardFocus(true))
        child_->giveAwayKeyboardFocus();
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
    if (!getPeer())
        return;
    if (pending_.isNotEmpty()) {
        const juce::String url = pending_; // loadUrl clears what it is given
        loadUrl(url);
    } else if (wanted_ && !offscreen_) {
        show_page();
    }
}

} // namespace vyl::web
