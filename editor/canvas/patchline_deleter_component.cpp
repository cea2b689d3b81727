/*
 * The cord deleter's look and its mouse: the canvas owns it, so both ways
 * out (a click, or the pointer leaving) go through the canvas.
 */
#include "patchline_deleter_component.h"

#include "patcher_component.h"

namespace vyl::editor {

PatchlineDeleterComponent::PatchlineDeleterComponent(PatcherComponent *canvas, PatchlineComponent *cord, double cx,
                                                     double cy)
    : ZoomableComponent(canvas->getZoomController()), patcherComponent(canvas), line(cord), x(cx), y(cy)
{
    shadow.setShadowProperties(juce::DropShadow(juce::Colours::black.withAlpha(0.6f), 2, {0, 0}));
    setComponentEffect(&shadow);
}

void PatchlineDeleterComponent::getBoundsCanvasRelative(double &cx, double &cy, double &width, double &height)
{
    cx = x;
    cy = y;
    width = height = size;
}

void PatchlineDeleterComponent::paint(juce::Graphics &g, const juce::AffineTransform &)
{
    // Drawn in the component's own pixels: the canvas gives it a fixed
    // size on the screen whatever the zoom.
    juce::Colour red = juce::Colours::red.withAlpha(0.85f);
    g.setColour(pressed ? red.darker(0.25f) : red);
    g.fillEllipse(0.0f, 0.0f, size, size);
    g.setColour(juce::Colours::white);
    g.drawLine(4.0f, 4.0f, size - 4.0f, size - 4.0f);
    g.drawLine(4.0f, size - 4.0f, size - 4.0f, 4.0f);
}

void PatchlineDeleterComponent::mouseEnter(const juce::MouseEvent &) {}

void PatchlineDeleterComponent::mouseDown(const juce::MouseEvent &)
{
    pressed = true;
    repaint();
}

void PatchlineDeleterComponent::mouseUp(const juce::MouseEvent &)
{
    patcherComponent->makeDeleterDisappear(this, true);
}

void PatchlineDeleterComponent::mouseExit(const juce::MouseEvent &)
{
    patcherComponent->makeDeleterDisappear(this, false);
}

} // namespace vyl::editor
