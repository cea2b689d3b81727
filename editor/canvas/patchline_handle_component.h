/*
 * The round handle near one end of a selected patch cord: green at the
 * outlet end, red at the inlet end, a few units inside the cord (standing
 * upright at the end of a very short cord).  It sits in the canvas's
 * hide-when-dragging layer, hands the mouse on to the canvas, which drags
 * the cord end, and survives its cord's deselection while it is dragged.
 */
#ifndef VYL_EDITOR_PATCHLINE_HANDLE_COMPONENT_H
#define VYL_EDITOR_PATCHLINE_HANDLE_COMPONENT_H

#include <memory>

#include "zoom_controller.h"
#include "vyl/types.h"

namespace vyl::editor {

class PatcherComponent;
class PatchlineComponent;

class PatchlineHandleComponent : public ZoomableComponent {
public:
    /* The handle on point `pointIndex` of the cord's "allpoints": the first
       point is the outlet end, any other the inlet end. */
    PatchlineHandleComponent(PatcherComponent *canvas, PatchlineComponent *line, int pointIndex);
    ~PatchlineHandleComponent() override;

    /* Re-derives the bounds from the cord's path. */
    void update()
    {
        updateComponentBounds();
    }
    PatchlineComponent *getLineComponent() const
    {
        return owner;
    }
    int getPointIndex() const
    {
        return pointIndex;
    }
    bool getIsOnOutletSide() const
    {
        return end == 0;
    }
    /* The cord's source box at the outlet end, its destination at the inlet end. */
    t_object *getBox() const;
    /* The cord's outlet number at the outlet end, its inlet number at the
       inlet end; -1 without a cord. */
    long getIndex() const;
    juce::Point<float> getCentre() const
    {
        return centre;
    }

    void mouseMove(const juce::MouseEvent &e) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void visibilityChanged() override;
    bool hitTest(int x, int y) override;
    void paint(juce::Graphics &g, const juce::AffineTransform &transform) override;
    void getBoundsCanvasRelative(double &x, double &y, double &width, double &height) override;

    /* The cord that holds the handle in its list: set when a cord takes it over. */
    PatchlineComponent *owner;

private:
    t_object *line() const;
    void updatePath();
    void updateMouseCursor();
    void place(const juce::Path &drawn);
    juce::MouseEvent toCanvas(const juce::MouseEvent &e) const;

    PatcherComponent *patcherComponent;
    int pointIndex;
    int end;
    juce::Point<float> centre, tip, along;
    std::unique_ptr<juce::Path> path;
    juce::Colour outlineColour, fillColour;
    bool mouseOver = false;
    bool mouseIsDown = false;
    juce::Time mouseDownTime;
};

} // namespace vyl::editor

#endif
