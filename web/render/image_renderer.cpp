/*
 * The image renderer (image_renderer.h).
 */
#include "image_renderer.h"

#include "option_menu.h"

#include <algorithm>
#include <cstring>

namespace vyl::web {

void ImageRenderer::add_listener(ImageRendererListener *listener)
{
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void ImageRenderer::remove_listener(ImageRendererListener *listener)
{
    auto found = std::find(listeners_.begin(), listeners_.end(), listener);
    if (found != listeners_.end())
        listeners_.erase(found);
}

juce::Component *ImageRenderer::main_component() const
{
    return listeners_.empty() ? nullptr : dynamic_cast<juce::Component *>(listeners_.front());
}

// A component without an area still lays its page out on one pixel.
PixelRect ImageRenderer::view_rect()
{
    juce::Component *main = main_component();
    if (!main)
        return {0, 0, 1, 1};
    return {0, 0, std::max(1, main->getWidth()), std::max(1, main->getHeight())};
}

bool ImageRenderer::show_option_menu(const std::vector<OptionMenuItem> &items, PixelRect at,
                                     std::function<void(int chosen)> done)
{
    juce::Component *main = main_component();
    if (!main || !main->isShowing())
        return false;
    show_option_menu_over(*main, items, at, std::move(done));
    return true;
}

void ImageRenderer::paint(const std::vector<PixelRect> &dirty, const std::uint8_t *bgra, int width, int height,
                          int stride)
{
    if (width <= 0 || height <= 0 || !bgra)
        return;
    std::vector<PixelRect> copied = dirty;
    if (image_.getWidth() != width || image_.getHeight() != height) {
        image_ = juce::Image(juce::Image::ARGB, width, height, false);
        copied = {{0, 0, width, height}}; // a new image takes the whole frame
    }
    juce::RectangleList<int> region;
    {
        juce::Image::BitmapData pixels(image_, juce::Image::BitmapData::readWrite);
        for (const PixelRect &given : copied) {
            const juce::Rectangle<int> rect =
                juce::Rectangle<int>(given.x, given.y, given.width, given.height).getIntersection({width, height});
            if (rect.isEmpty())
                continue;
            for (int y = rect.getY(); y < rect.getBottom(); y++)
                std::memcpy(pixels.getPixelPointer(rect.getX(), y),
                            bgra + static_cast<size_t>(y) * static_cast<size_t>(stride) + 4 * static_cast<size_t>(rect.getX()),
                            4 * static_cast<size_t>(rect.getWidth()));
            region.add(rect);
        }
    }
    // From the last added to the first; a listener may leave meanwhile.
    for (size_t i = listeners_.size(); i-- > 0;) {
        if (i < listeners_.size())
            listeners_[i]->painted(*this, region);
    }
}

} // namespace vyl::web
