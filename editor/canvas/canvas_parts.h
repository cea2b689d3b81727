/*
 * The parts a canvas is built of, in their least form: the viewport that
 * scrolls it (with animated scrolling), the component the viewport scrolls
 * (it paints the background), and the layers that
 * hold the box, cord and tool components.  Layers draw no cached image:
 * the toolkit's cache would cover the whole layer.
 */
#ifndef VYL_EDITOR_CANVAS_PARTS_H
#define VYL_EDITOR_CANVAS_PARTS_H

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor {

class PatcherComponent;

class PatcherViewport : public juce::Viewport, private juce::Timer {
public:
    explicit PatcherViewport(PatcherComponent *canvas) : canvas(canvas) {}

    /* The target of a running animated scroll, else the view position. */
    int getViewPositionX() const;
    int getViewPositionY() const;
    /* Retargets a running animated scroll, else scrolls at once. */
    void setViewPosition(int x, int y);
    /* Scrolls at once for 0 ms, else animates there over ms. */
    void setViewPosition(int x, int y, int ms);
    void setConstrainViewPosition(bool on) { constrain = on; }
    /* Keeps the view position between 0 and the content less the view. */
    void constrainVisibleArea();
    void notifyLocked() { repaint(); }

    PatcherComponent *canvas;

private:
    void timerCallback() override;

    bool constrain = true;
    bool animating = false;
    juce::Point<int> from, to;
    juce::uint32 started = 0;
    int duration = 0;
};

class PatcherContentComponent : public juce::Component {
public:
    explicit PatcherContentComponent(PatcherComponent *canvas) : canvas(canvas) {}

    void paint(juce::Graphics &g) override;

    PatcherComponent *canvas;
};

/* Lets clicks reach its children but not itself. */
class PatcherLayerComponent : public juce::Component {
public:
    PatcherLayerComponent() { setInterceptsMouseClicks(false, true); }
};

} // namespace vyl::editor

#endif
