/*
 * The inspector button: the logo circle of the circular box menu that
 * straddles a box's left edge while the mouse is over its button area in
 * an unlocked view.  It keeps 18 screen pixels across at every zoom,
 * follows its box, and a press on it opens the box's circular menu.
 */
#ifndef VYL_EDITOR_INSPECTOR_BUTTON_COMPONENT_H
#define VYL_EDITOR_INSPECTOR_BUTTON_COMPONENT_H

#include "vyl/internal/zoom_controller.h"

namespace vyl::editor {

class BoxComponent;

class InspectorButtonComponent : public ZoomableComponent, public juce::ComponentListener {
public:
    explicit InspectorButtonComponent(BoxComponent *box);
    ~InspectorButtonComponent() override;

    /* The button's size in canvas units and where it meets the box: the
       vertical centre and the left edge inside the box's margin. */
    static void getBoundsCanvasRelativeForBox(BoxComponent *box, double &w, double &h, double &centreY, double &left);
    BoxComponent *getBoxComponent() const
    {
        return boxComponent.getComponent();
    }
    bool isPressed() const
    {
        return pressed;
    }

    void getBoundsCanvasRelative(double &x, double &y, double &width, double &height) override;
    void componentMovedOrResized(juce::Component &c, bool moved, bool resized) override;
    void paint(juce::Graphics &g, const juce::AffineTransform &transform) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;

private:
    bool pressed = false;
    juce::Component::SafePointer<BoxComponent> boxComponent;
    juce::DropShadowEffect shadow;
};

} // namespace vyl::editor

#endif
