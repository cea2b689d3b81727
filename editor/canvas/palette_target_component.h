/*
 * The drop-target marker: a small red square that pulses on the canvas
 * where an object dragged from the palette would land.  The canvas shows
 * at most one and owns it.
 */
#ifndef VYL_EDITOR_PALETTE_TARGET_COMPONENT_H
#define VYL_EDITOR_PALETTE_TARGET_COMPONENT_H

#include "zoom_controller.h"

namespace vyl::editor {

class PatcherComponent;

class PaletteTargetComponent : public ZoomableComponent, public juce::Timer {
public:
    PaletteTargetComponent(PatcherComponent *canvas, int x, int y);

    void getBoundsCanvasRelative(double &x, double &y, double &width, double &height) override;
    void paint(juce::Graphics &g, const juce::AffineTransform &transform) override;
    void timerCallback() override;

    double getPulseAlpha() const
    {
        return alpha;
    }

    static constexpr int size = 20, pulseTime = 200;

private:
    int x, y;
    double alpha = 0.2, step = 0.1;
};

} // namespace vyl::editor

#endif
