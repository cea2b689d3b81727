/*
 * The child of a web component showing, in a further view, a picture of
 * an on-screen page whose own window is in another view (a page has one
 * window): the picture is taken again every second while it shows, and a
 * click brings the page's window here.
 */
#ifndef VYL_WEB_PAGE_STILL_H
#define VYL_WEB_PAGE_STILL_H

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "browser_client.h"
#include "image_renderer.h"

namespace vyl::web {

class PageStill : public juce::Component, public ImageRendererListener, private juce::Timer {
public:
    PageStill(std::shared_ptr<BrowserClient> client, std::shared_ptr<ImageRenderer> renderer, juce::Colour background,
              std::function<void()> clicked);
    ~PageStill() override;

    void paint(juce::Graphics &g) override;
    void mouseDown(const juce::MouseEvent &) override;
    void painted(ImageRenderer &renderer, const juce::RectangleList<int> &region) override;

private:
    void timerCallback() override;

    std::shared_ptr<BrowserClient> client_;
    std::shared_ptr<ImageRenderer> renderer_;
    juce::Colour background_;
    std::function<void()> clicked_;
};

/* The renderer's image over the whole component, else the background
   (nothing when it is transparent). */
void paint_page_image(juce::Graphics &g, const juce::Image &image, juce::Rectangle<int> area,
                      juce::Colour background);

} // namespace vyl::web

#endif
