/*
 * The component that shows a page in a patcher view, over its box: off
 * screen, the page drawn into the image renderer and shown by a child that
 * passes the pointer, wheel, keys and focus to it; on screen, the page's
 * own window embedded in a child.  A page has one window: the component
 * whose window was used last holds it, the others show a picture of the
 * page until their window is used (focus enters it, or a click on the
 * picture).  Main thread.
 */
#ifndef VYL_WEB_WEB_COMPONENT_H
#define VYL_WEB_WEB_COMPONENT_H

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "browser_client.h"
#include "image_renderer.h"

namespace vyl::web {

class WebComponent : public juce::Component, private juce::FocusChangeListener {
public:
    WebComponent(std::shared_ptr<BrowserClient> client, std::shared_ptr<ImageRenderer> renderer);
    ~WebComponent() override;

    /* An empty address loads nothing.  On screen, an address given before
       the component is in a window waits until it is. */
    void loadUrl(const juce::String &url);
    /* Shows the client's page without loading (another view's component
       loads it); on screen, once the component is in a window. */
    void show_page();
    /* How the next page is shown; the child shown so far goes (the page
       loads again in the new way). */
    void setRenderOffscreen(bool offscreen);
    /* The page's cursor name ("pointer", "text", else the arrow). */
    void onCursorChange(const char *cursor);
    void setBackground(juce::Colour colour) { background_ = colour; }
    juce::Colour getBackground() const { return background_; }

    juce::Component *child() const { return child_.get(); }
    /* On screen: this component's window holds the page's. */
    bool holds_page_window() const { return client_ && client_->embedder() == this; }
    void resized() override;
    void parentHierarchyChanged() override;
    void visibilityChanged() override;

private:
    void show_on_screen();
    void take_page_window();
    void give_up_page_window();
    void show_still();
    void place_child();
    void menu_key(unsigned keyval, unsigned state);
    void globalFocusChanged(juce::Component *focused) override;

    std::shared_ptr<BrowserClient> client_;
    std::shared_ptr<ImageRenderer> renderer_;
    std::unique_ptr<juce::Component> child_;
    juce::Colour background_ = juce::Colours::white;
    bool offscreen_ = true;
    bool wanted_ = false;  // on screen, shown once in a window
    juce::String pending_; // on screen, waiting for a window
};

} // namespace vyl::web

#endif
