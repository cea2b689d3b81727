/*
 * The cord layer's image cache.  The image covers the visible part of the
 * layer's children only (the layer itself spans the whole world), at the
 * display's pixel scale; a change inside the layer invalidates only its
 * rectangle; a scroll moves what is still good with the image and paints
 * the newly visible strip.
 */
#include "patcher_layer_component.h"

#include <cmath>

namespace vyl::editor {

PatcherLayerComponent::~PatcherLayerComponent()
{
    setCachedComponentImage(nullptr);
}

void PatcherLayerComponent::setBufferLayerToImage(bool on)
{
    setCachedComponentImage(on ? new PatcherLayerComponentImage(*this) : nullptr);
}

PatcherLayerComponent::PatcherLayerComponentImage *PatcherLayerComponent::getLayerImage() const
{
    return dynamic_cast<PatcherLayerComponentImage *>(getCachedComponentImage());
}

using LayerImage = PatcherLayerComponent::PatcherLayerComponentImage;

juce::Rectangle<int> LayerImage::getBoundsOfChildComponents() const
{
    juce::Rectangle<int> all;
    for (juce::Component *c : owner.getChildren())
        all = all.isEmpty() ? c->getBounds() : all.getUnion(c->getBounds());
    return all;
}

juce::Rectangle<int> LayerImage::getVisibleBoundsOfOwner() const
{
    juce::Rectangle<int> seen = owner.getLocalBounds();
    for (juce::Component *a = owner.getParentComponent(); a && a->getParentComponent(); a = a->getParentComponent())
        seen = seen.getIntersection(owner.getLocalArea(a, a->getLocalBounds()));
    return seen;
}

juce::Rectangle<int> LayerImage::getBounds() const
{
    return getBoundsOfChildComponents().getIntersection(getVisibleBoundsOfOwner());
}

bool LayerImage::invalidateAll()
{
    validArea.clear();
    return true;
}

bool LayerImage::invalidate(const juce::Rectangle<int> &area)
{
    validArea.subtract(area - origin);
    return true;
}

void LayerImage::releaseResources()
{
    image = juce::Image();
}

// Moves the still-good pixels with the image when its top-left moves over
// the layer, or drops them when they cannot move by whole pixels.
void LayerImage::followOrigin(juce::Point<int> to)
{
    juce::Point<int> shift = origin - to;
    origin = to;
    if (shift.isOrigin() || validArea.isEmpty())
        return;
    float dx = shift.x * cacheScale, dy = shift.y * cacheScale;
    if (dx != std::round(dx) || dy != std::round(dy) || std::abs(dx) >= image.getWidth() ||
        std::abs(dy) >= image.getHeight()) {
        validArea.clear();
        return;
    }
    int px = int(dx), py = int(dy);
    int w = image.getWidth() - std::abs(px), h = image.getHeight() - std::abs(py);
    image.moveImageSection(juce::jmax(0, px), juce::jmax(0, py), juce::jmax(0, -px), juce::jmax(0, -py), w, h);
    validArea.offsetAll(shift);
    // What moved in is what was good and stays on the image.
    validArea.clipTo((image.getBounds().toFloat() / cacheScale).toNearestInt());
}

void LayerImage::repaintInvalidArea(const juce::Rectangle<int> &bounds)
{
    juce::Graphics ig(image);
    juce::LowLevelGraphicsContext &lg = ig.getInternalContext();
    lg.addTransform(juce::AffineTransform::scale(cacheScale));
    if (validArea.getNumRectangles() > max_valid_rectangles)
        validArea.clear();
    for (const juce::Rectangle<int> &r : validArea)
        lg.excludeClipRectangle(r);
    if (!owner.isOpaque()) {
        lg.setFill(juce::Colours::transparentBlack);
        lg.fillRect(juce::Rectangle<int>(bounds.getWidth(), bounds.getHeight()), true);
        lg.setFill(juce::Colours::black);
    }
    ig.setOrigin(-bounds.getPosition());
    owner.paintEntireComponent(ig, true);
}

void LayerImage::paint(juce::Graphics &g)
{
    cacheScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    juce::Rectangle<int> bounds = getBounds();
    juce::Rectangle<int> pixels =
        (bounds.withZeroOrigin().toFloat() * cacheScale).getSmallestIntegerContainer().withZeroOrigin();
    int w = juce::jmax(1, pixels.getWidth()), h = juce::jmax(1, pixels.getHeight());
    if (!image.isValid() || image.getWidth() != w || image.getHeight() != h) {
        image = juce::Image(owner.isOpaque() ? juce::Image::RGB : juce::Image::ARGB, w, h, !owner.isOpaque());
        validArea.clear();
        origin = bounds.getPosition();
    }
    followOrigin(bounds.getPosition());
    juce::Rectangle<int> area = bounds.withZeroOrigin();
    if (!validArea.containsRectangle(area))
        repaintInvalidArea(bounds);
    validArea = area;
    g.setOrigin(bounds.getPosition());
    g.setColour(juce::Colours::black.withAlpha(owner.getAlpha()));
    g.drawImageTransformed(image,
                           juce::AffineTransform::scale(float(bounds.getWidth()) / float(image.getWidth()),
                                                        float(bounds.getHeight()) / float(image.getHeight())),
                           false);
}

} // namespace vyl::editor
