/*
 * The component that shows a page in a patcher view, over its box: off
 * screen, the page drawn into the image renderer and shown by a child that
 * passes the pointer, wheel, keys and focus to it; on screen, the page's
 * own window embedded in a child, which only the component that loads
 * gets (a page has one window).  Main thread.
 */
#ifndef VYL_WEB_WEB_COMPONENT_H
#define VYL_WEB_WEB_COMPONENT_H

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "browser_client.h"
#include "image_renderer.h"

namespace vyl::web {

class WebComponent : public juce::Component {
public:
    WebComponent(std::shared_ptr<BrowserClient> client, std::shared_ptr<ImageRenderer> renderer);

    /* An empty address loads nothing.  On screen, an address given before
       the component is in a window waits until it is. */
    void loadUrl(const juce::String &url);
    /* Shows the client's page without loading (another view's component
       loads it); nothing on screen. */
    void show_page();
    /* How the next page is shown; the child shown so far goes (the page
       loads again in the new way). */
    void setRenderOffscreen(bool offscreen);
    /* The page's cursor name ("pointer", "text", else the arrow). */
    void onCursorChange(const char *cursor);
    void setBackground(juce::Colour colour) { background_ = colour; }
    juce::Colour getBackground() const { return background_; }

    juce::Component *child() const { return child_.get(); }
    void resized() override;
    void parentHierarchyChanged() override;
    void visibilityChanged() override;

private:
    void embed();
    void place_child();

    std::shared_ptr<BrowserClient> client_;
    std::shared_ptr<ImageRenderer> renderer_;
    std::unique_ptr<juce::Component> child_;
    juce::Colour background_ = juce::Colours::white;
    bool offscreen_ = true;
    bool hosts_ = false;   // on screen, the component that loaded shows the window
    juce::String pending_; // on screen, waiting for a window
};

} // namespace vyl::web

#endif
