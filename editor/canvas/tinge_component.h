/*
 * A tinge: a translucent wash over an area of the canvas that draws the
 * eye to it (a found box, a revealed object).  A persistent tinge stays
 * until the canvas fades it; a transient one fades after a while (longer
 * for a highlight) and the canvas then lets it go.
 */
#ifndef VYL_EDITOR_TINGE_COMPONENT_H
#define VYL_EDITOR_TINGE_COMPONENT_H

#include "vyl/jgeometry.h"
#include "vyl/internal/zoom_controller.h"

namespace vyl::editor {

class PatcherComponent;

class TingeComponent : public ZoomableComponent, public juce::Timer {
public:
    TingeComponent(const t_rect &rect, PatcherComponent *canvas);

    /* Shows it on the canvas's tools layer, half opaque, in the highlight
       or the object colour; a transient one starts its time. */
    void show(bool hilite, bool persistent);
    /* Fades and goes after 100 ms. */
    void fadeSoon();
    bool isPersistent() const
    {
        return persistent;
    }
    bool isFading() const
    {
        return fading;
    }

    void getBoundsCanvasRelative(double &x, double &y, double &width, double &height) override;
    void paint(juce::Graphics &g, const juce::AffineTransform &transform) override;

    static constexpr int hiliteTime = 2500, objectTime = 1000, fadeTime = 100;

private:
    void timerCallback() override;

    t_rect rect;
    PatcherComponent *canvas;
    juce::Colour colour;
    bool persistent = false;
    bool fading = false;
};

} // namespace vyl::editor

#endif
