/*
 * A sizing grip: one small square on the edge of a selected box in an
 * unlocked canvas.  It has a position (where it sits) and a sizing mode
 * (which edges a drag moves); it shows and forwards, the canvas sizes.
 */
#ifndef VYL_EDITOR_BOX_SIZING_COMPONENT_H
#define VYL_EDITOR_BOX_SIZING_COMPONENT_H

#include "box_component.h"
#include "vyl/hittest.h"

namespace vyl::editor {

class BoxSizingComponent : public ZoomableComponent, private juce::ComponentListener {
public:
    BoxSizingComponent(BoxComponent *box, SizingMode sizingMode, SizingMode position);
    ~BoxSizingComponent() override;

    BoxComponent *getBoxComponent() const { return boxComponent; }
    SizingMode getSizingMode() const { return sizingMode; }
    SizingMode getPosition() const { return position; }

    /* The side of a grip in canvas units: 8, or 2 / zoom below 2 pixels. */
    static double getSquareSizeForBox(BoxComponent *box);
    static void getBoundsCanvasRelativeForBox(BoxComponent *box, SizingMode position, double &x, double &y,
                                              double &width, double &height);

    void getBoundsCanvasRelative(double &x, double &y, double &width, double &height) override;
    void paint(juce::Graphics &g, const juce::AffineTransform &transform) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;

private:
    void componentMovedOrResized(juce::Component &, bool, bool) override { updateComponentBounds(); }

    BoxComponent *boxComponent;
    SizingMode sizingMode;
    SizingMode position;
};

} // namespace vyl::editor

#endif
