/*
 * The marker where a palette drop would land: a small red square that
 * pulses on the canvas's tools layer until the canvas hides it.  It takes
 * no clicks.
 */
#ifndef VYL_EDITOR_PALETTE_TARGET_COMPONENT_H
#define VYL_EDITOR_PALETTE_TARGET_COMPONENT_H

#include "vyl/internal/zoom_controller.h"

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
    double alpha = 0.2;
    double step = 0.1;
};

} // namespace vyl::editor

#endif
