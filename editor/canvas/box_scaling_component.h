/*
 * The scaling tool: a frame with eight square handles around a set of
 * boxes.  Dragging a handle stretches the frame and every box keeps its
 * relative place in it (mode 0 scales positions and sizes, mode 1 only
 * positions, Command swapping the two for a step); the area between the
 * handles moves the set.  Mode 2 is a small square at the press: the
 * boxes below and to the right of it are selected and dragging moves them,
 * making room in a patcher.  Main thread only.
 */
#ifndef VYL_EDITOR_BOX_SCALING_COMPONENT_H
#define VYL_EDITOR_BOX_SCALING_COMPONENT_H

#include <memory>
#include <vector>

#include "vyl/internal/zoom_controller.h"
#include "vyl/hittest.h"
#include "vyl/jgeometry.h"
#include "vyl/types.h"

namespace vyl::editor {

class PatcherComponent;
class BubbleMessageComponent;

class BoxScalingComponent : public ZoomableComponent {
public:
    enum Mode { SCALE_OBJECTS = 0, SCALE_SPACING = 1, MOVE_BELOW_AND_RIGHT = 2 };

    BoxScalingComponent(PatcherComponent *canvas, Mode mode, long count, t_atom *boxes, bool show);
    ~BoxScalingComponent() override;

    Mode getScaleMode() const
    {
        return scaleMode;
    }
    /* Another box list (not in mode 2): the cords among them follow. */
    void updateBoxes(long count, t_atom *boxes);
    void setAllowMoveSizingMode(bool on)
    {
        allowMoveSizingMode = on;
    }
    void setWantsRectangles(bool on);
    void setOwnColour(juce::Colour colour)
    {
        ownColourEnabled = true;
        ownColour = colour;
    }
    SizingMode sizingModeForPosition(int x, int y) const;
    /* A handle's square relative to the frame's top-left, canvas units. */
    t_rect getRectangleBounds(SizingMode mode) const;
    const t_rect &getRect() const
    {
        return rect;
    }
    const std::vector<t_object *> &getBoxes() const
    {
        return boxes;
    }

    void getBoundsCanvasRelative(double &x, double &y, double &width, double &height) override;
    void paint(juce::Graphics &g, const juce::AffineTransform &transform) override;
    bool hitTest(int x, int y) override;
    void mouseMove(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;

protected:
    juce::Component::SafePointer<PatcherComponent> patcherComponent;
    bool dragging = false;

private:
    void selectObjectsBelowAndToTheRight();
    void beginGesture(const char *verb);
    void dragMove(const juce::MouseEvent &e);
    void dragScale(const juce::MouseEvent &e);
    void scaleBox(t_object *box, const t_rect &frame, bool scaling, t_symbol *rectName);
    void scaleMidpoints(const t_rect &frame);
    void initMidpoints();
    void freeMidpoints();
    void reportChange();
    void showScaleAssistanceComponentAt(const t_rect &r, const juce::String &text);
    void freeScaleAssistanceComponent();
    bool effectiveScaling() const;

    Mode scaleMode;
    std::vector<t_object *> boxes;
    std::vector<t_object *> lines;
    std::vector<std::vector<t_atom>> midpointLists; // as each cord's gesture began
    bool midpointsRead = false;
    t_rect rect = {0, 0, 0, 0};
    t_rect startRect = {0, 0, 0, 0};
    double margin = 6.0;
    float handleSize = 6.0f;
    SizingMode currentHandle = SIZING_NONE;
    bool ownColourEnabled = false;
    juce::Colour ownColour;
    bool wantsRectangles = true;
    bool allowMoveSizingMode = true;
    bool commandHeld = false;
    std::unique_ptr<BubbleMessageComponent> assistanceBubble;
};

} // namespace vyl::editor

#endif
