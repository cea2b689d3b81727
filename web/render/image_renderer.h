/*
 * The image a page drawn off screen is painted into: the browser's
 * render target, kept as the toolkit's ARGB image, and the components
 * that show it (its listeners), told which pixels changed.  The first
 * listener is the main component, whose size the page is laid out at.
 * Main thread.
 */
#ifndef VYL_WEB_IMAGE_RENDERER_H
#define VYL_WEB_IMAGE_RENDERER_H

#include <juce_gui_basics/juce_gui_basics.h>

#include "render_target.h"

namespace vyl::web {

class ImageRenderer;

class ImageRendererListener {
public:
    virtual ~ImageRendererListener() = default;
    /* The region in image pixels. */
    virtual void painted(ImageRenderer &renderer, const juce::RectangleList<int> &region) = 0;
};

class ImageRenderer : public RenderTarget {
public:
    /* Added once, in order; null ignored. */
    void add_listener(ImageRendererListener *listener);
    void remove_listener(ImageRendererListener *listener);
    /* The first listener as a component (null when none, or not one). */
    juce::Component *main_component() const;

    const juce::Image &image() const { return image_; }

    PixelRect view_rect() override;
    void paint(const std::vector<PixelRect> &dirty, const std::uint8_t *bgra, int width, int height,
               int stride) override;
    /* Over the main component; none without one. */
    bool show_option_menu(const std::vector<OptionMenuItem> &items, PixelRect at,
                          std::function<void(int chosen)> done) override;

private:
    juce::Image image_;
    std::vector<ImageRendererListener *> listeners_;
};

} // namespace vyl::web

#endif
