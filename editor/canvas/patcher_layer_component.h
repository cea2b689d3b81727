/*
 * A canvas layer: a component as large as the world component that takes
 * no clicks itself and keeps the span of its children, and the image cache
 * of the cord layer, which keeps a picture of only the part of the layer's
 * children that can be seen.
 */
#ifndef VYL_EDITOR_PATCHER_LAYER_COMPONENT_H
#define VYL_EDITOR_PATCHER_LAYER_COMPONENT_H

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor {

class PatcherLayerComponent : public juce::Component {
public:
    /* Lets clicks reach its children but not itself.  It paints nothing
       itself, and what lies behind its children is painted whole: a paint
       then walks its many children once, not once for every ancestor and
       every child before another. */
    PatcherLayerComponent()
    {
        setInterceptsMouseClicks(false, true);
#if VYL_JUCE_PATCHED
        setChildrenHideNothing(true);
#endif
    }
    ~PatcherLayerComponent() override;

    /* The union of the children's bounds, worked out again only after a
       child came, went or moved, not at every paint.  The toolkit tells of
       a child taken away only while it shows: the count tells the rest. */
    juce::Rectangle<int> getChildrenSpan() const;
    void childBoundsChanged(juce::Component *) override
    {
        spanKnown = false;
    }
    void childrenChanged() override
    {
        spanKnown = false;
    }

    /* Installs a new image cache (true) or removes any (false). */
    void setBufferLayerToImage(bool on);

    class PatcherLayerComponentImage : public juce::CachedComponentImage {
    public:
        explicit PatcherLayerComponentImage(PatcherLayerComponent &owner) : owner(owner) {}

        void paint(juce::Graphics &g) override;
        bool invalidateAll() override;
        bool invalidate(const juce::Rectangle<int> &area) override;
        void releaseResources() override;

        /* What the image covers, in the layer's coordinates: its children
           where they can be seen. */
        juce::Rectangle<int> getBounds() const;
        juce::Rectangle<int> getVisibleBoundsOfOwner() const;
        const juce::Image &getImage() const
        {
            return image;
        }
        float getCacheScale() const
        {
            return cacheScale;
        }

    private:
        void remakeImage(int w, int h, juce::Point<int> to);
        void followOrigin(juce::Point<int> to);
        void repaintInvalidArea(const juce::Rectangle<int> &bounds);

        juce::Image image;
        // The current part of the image, relative to the image's top-left
        // (in the layer's units, not pixels): kept so, it stays right when
        // a scroll moves the image over the layer.
        juce::RectangleList<int> validArea;
        PatcherLayerComponent &owner;
        float cacheScale = 1.0f;
        juce::Point<int> origin; // the layer point at the image's top-left
        bool clear = false;      // the image is as new: every pixel clear
    };

    /* The installed image cache, or none. */
    PatcherLayerComponentImage *getLayerImage() const;

    // More valid pieces than this cost more to clip than to repaint.
    static constexpr int max_valid_rectangles = 10;

private:
    mutable juce::Rectangle<int> span;
    mutable int spanChildren = 0; // the number of children the span is of
    mutable bool spanKnown = false;
};

} // namespace vyl::editor

#endif
