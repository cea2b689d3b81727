/*
 * A box component's image of itself, made at its second paint.
 */
#include "box_image_buffer.h"

namespace vyl::editor {

void BoxImageBuffer::paint(juce::Graphics &g)
{
    // Here the component applies its own alpha (false). Through the image it is painted without it
    // and the final draw applies it, so it never counts twice.
    if (!paintedOnce) {
        paintedOnce = true;
        owner.paintEntireComponent(g, false);
        return;
    }
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const juce::Rectangle<int> bounds = owner.getLocalBounds();
    paintIntoImage(scale);
    g.setColour(juce::Colours::black.withAlpha(owner.getAlpha()));
    g.drawImageTransformed(image,
                           juce::AffineTransform::scale(float(bounds.getWidth()) / float(image.getWidth()),
                                                        float(bounds.getHeight()) / float(image.getHeight())),
                           false);
}

/* Paints what became invalid (all of it in a new image) into the image at
   the display's pixel scale. */
void BoxImageBuffer::paintIntoImage(float scale)
{
    const juce::Rectangle<int> bounds = owner.getLocalBounds();
    // A 100 by 40 box at scale 1.5 gets a 150 by 60 image, which paint() draws back at 100/150.
    // The minimum of 1 keeps paint() from dividing by zero for an empty box.
    const juce::Rectangle<int> pixels = bounds * scale;
    const int width = juce::jmax(1, pixels.getWidth()), height = juce::jmax(1, pixels.getHeight());
    if (!image.isValid() || image.getWidth() != width || image.getHeight() != height) {
        image = juce::Image(owner.isOpaque() ? juce::Image::RGB : juce::Image::ARGB, width, height, !owner.isOpaque());
        validArea.clear();
    }
    if (validArea.containsRectangle(bounds))
        return;
    juce::Graphics ig(image);
    juce::LowLevelGraphicsContext &context = ig.getInternalContext();
    context.addTransform(juce::AffineTransform::scale(scale));
    // Parts still valid are clipped out, so the clearing and the painting below touch only what
    // became invalid.
    for (const juce::Rectangle<int> &valid : validArea)
        context.excludeClipRectangle(valid);
    if (!owner.isOpaque()) {
        context.setFill(juce::Colours::transparentBlack);
        // True replaces the old pixels; blending a transparent fill would leave them showing.
        context.fillRect(bounds, true);
        context.setFill(juce::Colours::black);
    }
    owner.paintEntireComponent(ig, true);
    validArea = bounds;
}

bool BoxImageBuffer::invalidateAll()
{
    validArea.clear();
    return true;
}

bool BoxImageBuffer::invalidate(const juce::Rectangle<int> &area)
{
    // Returning true lets the repaint go on to the parent.
    validArea.subtract(area);
    return true;
}

void BoxImageBuffer::releaseResources()
{
    // validArea can stay as it is, since paintIntoImage clears it on finding no valid image.
    image = {};
}

} // namespace vyl::editor
