/*
 * The cord layer's image cache.  The image covers the visible part of the
 * layer's children only (the layer itself spans the whole world), at the
 * display's pixel scale; a change inside the layer invalidates only its
 * rectangle; a scroll moves what is still good with the image and paints
 * the newly visible strip, also when it changes the image's size.
 */
#include "patcher_layer_component.h"

#include <cmath>
#include <cstring>

namespace vyl::editor {

namespace {

// The pixels of one image copied into another of the same format, with its
// top-left at `at`.
void copy_pixels(juce::Image from, juce::Image &to, juce::Point<int> at)
{
    juce::Rectangle<int> target = to.getBounds().getIntersection(from.getBounds() + at);
    if (target.isEmpty())
        return;
    const juce::Image::BitmapData source(from, target.getX() - at.x, target.getY() - at.y, target.getWidth(),
                                         target.getHeight(), juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData destination(to, target.getX(), target.getY(), target.getWidth(), target.getHeight(),
                                        juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < target.getHeight(); ++y)
        std::memcpy(destination.getLinePointer(y), source.getLinePointer(y),
                    size_t(target.getWidth()) * size_t(source.pixelStride));
}

} // namespace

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

juce::Rectangle<int> PatcherLayerComponent::getChildrenSpan() const
{
    if (!spanKnown || spanChildren != getNumChildComponents()) {
        span = {};
        for (juce::Component *c : getChildren())
            span = span.isEmpty() ? c->getBounds() : span.getUnion(c->getBounds());
        spanChildren = getNumChildComponents();
        spanKnown = true;
    }
    return span;
}

using LayerImage = PatcherLayerComponent::PatcherLayerComponentImage;

juce::Rectangle<int> LayerImage::getVisibleBoundsOfOwner() const
{
    juce::Rectangle<int> seen = owner.getLocalBounds();
    for (juce::Component *a = owner.getParentComponent(); a && a->getParentComponent(); a = a->getParentComponent())
        seen = seen.getIntersection(owner.getLocalArea(a, a->getLocalBounds()));
    return seen;
}

juce::Rectangle<int> LayerImage::getBounds() const
{
    return owner.getChildrenSpan().getIntersection(getVisibleBoundsOfOwner());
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

// A new image for bounds of another size (a scroll across the edge of the
// children, say) takes the old one's good pixels where the two cover the
// same part of the layer, by whole pixels.
void LayerImage::remakeImage(int w, int h, juce::Point<int> to)
{
    juce::Image fresh(owner.isOpaque() ? juce::Image::RGB : juce::Image::ARGB, w, h, !owner.isOpaque());
    juce::Point<int> shift = origin - to;
    float dx = shift.x * cacheScale, dy = shift.y * cacheScale;
    if (image.isValid() && image.getFormat() == fresh.getFormat() && dx == std::round(dx) && dy == std::round(dy)) {
        copy_pixels(image, fresh, {int(dx), int(dy)});
        validArea.offsetAll(shift);
        validArea.clipTo((fresh.getBounds().toFloat() / cacheScale).toNearestInt());
    } else {
        validArea.clear();
    }
    // A new image is made clear: with nothing copied in, its first paint
    // need not clear it again.
    clear = !owner.isOpaque() && validArea.isEmpty();
    image = fresh;
    origin = to;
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
    if (!owner.isOpaque() && !clear) {
        lg.setFill(juce::Colours::transparentBlack);
        lg.fillRect(juce::Rectangle<int>(bounds.getWidth(), bounds.getHeight()), true);
        lg.setFill(juce::Colours::black);
    }
    ig.setOrigin(-bounds.getPosition());
    owner.paintEntireComponent(ig, true);
    clear = false;
}

void LayerImage::paint(juce::Graphics &g)
{
    cacheScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    juce::Rectangle<int> bounds = getBounds();
    juce::Rectangle<int> pixels =
        (bounds.withZeroOrigin().toFloat() * cacheScale).getSmallestIntegerContainer().withZeroOrigin();
    int w = juce::jmax(1, pixels.getWidth()), h = juce::jmax(1, pixels.getHeight());
    if (!image.isValid() || image.getWidth() != w || image.getHeight() != h)
        remakeImage(w, h, bounds.getPosition());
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
