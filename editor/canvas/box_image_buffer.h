/*
 * The image a box component keeps of itself when its box asks for one
 * ("useimagebuffer").  The first paint goes straight to the window: most
 * boxes of a patcher just opened are painted once and never again, and an
 * image for each would cost its memory, its clearing and one more
 * composite.  From the second paint on, the component paints into the
 * image where it became invalid and the image is drawn.
 */
#ifndef VYL_EDITOR_BOX_IMAGE_BUFFER_H
#define VYL_EDITOR_BOX_IMAGE_BUFFER_H

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor {

class BoxImageBuffer : public juce::CachedComponentImage {
public:
    explicit BoxImageBuffer(juce::Component &owner) : owner(owner) {}

    void paint(juce::Graphics &g) override;
    bool invalidateAll() override;
    bool invalidate(const juce::Rectangle<int> &area) override;
    void releaseResources() override;

    /* Whether the image is made yet (after a second paint). */
    bool hasImage() const
    {
        return image.isValid();
    }

    /* Whether nothing has been painted through it yet. */
    bool isUnused() const
    {
        return !paintedOnce && !image.isValid();
    }

private:
    void paintIntoImage(float scale);

    juce::Component &owner;
    juce::Image image;
    juce::RectangleList<int> validArea;
    bool paintedOnce = false;
};

} // namespace vyl::editor

#endif
