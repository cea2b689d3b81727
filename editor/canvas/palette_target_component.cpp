/*
 * The palette drop marker's painting and its pulse between about 0.3 and
 * 0.7 opacity.
 */
#include "palette_target_component.h"

#include "patcher_component.h"

namespace vyl::editor {

PaletteTargetComponent::PaletteTargetComponent(PatcherComponent *canvas, int x, int y)
    : ZoomableComponent(canvas->getZoomController()), x(x), y(y)
{
    setInterceptsMouseClicks(false, false);
    startTimer(pulseTime);
}

void PaletteTargetComponent::getBoundsCanvasRelative(double &left, double &top, double &width, double &height)
{
    left = x;
    top = y;
    width = size;
    height = size;
}

// Drawn in canvas units: the marker grows with the zoom.
void PaletteTargetComponent::paint(juce::Graphics &g, const juce::AffineTransform &transform)
{
    constexpr float side = static_cast<float>(size);
    g.addTransform(transform);
    g.setColour(juce::Colours::red.withAlpha(static_cast<float>(alpha)));
    g.drawRoundedRectangle(2.0f, 2.0f, side - 4.0f, side - 4.0f, 6.0f, 4.0f);
    g.fillRoundedRectangle(side / 2.0f - 3.0f, side / 2.0f - 3.0f, 6.0f, 6.0f, 2.0f);
}

void PaletteTargetComponent::timerCallback()
{
    alpha += step;
    if (alpha > 0.7)
        step = -0.1;
    else if (alpha < 0.3)
        step = 0.1;
    repaint();
}

} // namespace vyl::editor
