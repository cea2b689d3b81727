/*
 * The cord deleter: a small red button with a white cross that a locked
 * canvas whose patcher allows editing cords while locked ("lockededit")
 * shows under the pointer over a cord.  Pressing and releasing on it
 * removes the cord; leaving it removes the button and leaves the cord.
 */
#ifndef VYL_EDITOR_PATCHLINE_DELETER_COMPONENT_H
#define VYL_EDITOR_PATCHLINE_DELETER_COMPONENT_H

#include "vyl/internal/zoom_controller.h"

namespace vyl::editor {

class PatcherComponent;
class PatchlineComponent;

class PatchlineDeleterComponent : public ZoomableComponent {
public:
    /* (x, y): the canvas point of its top-left corner. */
    PatchlineDeleterComponent(PatcherComponent *canvas, PatchlineComponent *line, double x, double y);

    PatchlineComponent *getLine() const
    {
        return line;
    }
    bool isPressed() const
    {
        return pressed;
    }

    void getBoundsCanvasRelative(double &x, double &y, double &width, double &height) override;
    void paint(juce::Graphics &g, const juce::AffineTransform &transform) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;

private:
    PatcherComponent *patcherComponent;
    PatchlineComponent *line;
    float size = 13.0f;
    double x, y;
    juce::DropShadowEffect shadow;
    bool pressed = false;
};

} // namespace vyl::editor

#endif
