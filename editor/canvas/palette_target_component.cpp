/*
 * The drop-target marker's painting and pulse: its opacity climbs and
 * falls by a tenth every 200 ms between about 0.3 and 0.7.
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

void PaletteTargetComponent::getBoundsCanvasRelative(double &bx, double &by, double &width, double &height)
{
    bx = x;
    by = y;
    width = size;
    height = size;
}

void PaletteTargetComponent::paint(juce::Graphics &g, const juce::AffineTransform &)
{
    const float w = float(getWidth()), h = float(getHeight());
    g.setColour(juce::Colours::red.withAlpha(float(alpha)));
    g.drawRoundedRectangle(2.0f, 2.0f, w - 4.0f, h - 4.0f, 6.0f, 4.0f);
    g.fillRoundedRectangle(w / 2 - 3.0f, h / 2 - 3.0f, 6.0f, 6.0f, 2.0f);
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
