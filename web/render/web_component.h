/*
 * The component that shows a page in a patcher view, over its box: the
 * page drawn into the image renderer and shown by a child that passes the
 * pointer, wheel, keys and focus to it.  Main thread.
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

    /* An empty address loads nothing. */
    void loadUrl(const juce::String &url);
    /* Shows the client's page without loading (another view's component
       loads it). */
    void show_page();
    /* The page's cursor name ("pointer", "text", else the arrow). */
    void onCursorChange(const char *cursor);
    void setBackground(juce::Colour colour) { background_ = colour; }
    juce::Colour getBackground() const { return background_; }

    juce::Component *child() const { return child_.get(); }
    void resized() override;

private:
    std::shared_ptr<BrowserClient> client_;
    std::shared_ptr<ImageRenderer> renderer_;
    std::unique_ptr<juce::Component> child_;
    juce::Colour background_ = juce::Colours::white;
};

} // namespace vyl::web

#endif
