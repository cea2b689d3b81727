/*
 * The round handle near one end of a selected patch cord: green at the
 * outlet end, red at the inlet end.  It sits in the canvas's
 * hide-when-dragging layer a few units inside the cord from its end (or
 * standing upright at the end of a very short cord), hands its mouse to
 * the canvas, which turns a drag into reconnecting the selected cords at
 * that end, and survives its cord's deselection while it is dragged.
 */
#ifndef VYL_EDITOR_PATCHLINE_HANDLE_COMPONENT_H
#define VYL_EDITOR_PATCHLINE_HANDLE_COMPONENT_H

#include <memory>

#include "vyl/internal/zoom_controller.h"
#include "vyl/types.h"

namespace vyl::editor {

class PatcherComponent;
class PatchlineComponent;

class PatchlineHandleComponent : public ZoomableComponent {
public:
    /* end 0: the outlet (start) end; 1: the inlet end. */
    PatchlineHandleComponent(PatcherComponent *canvas, PatchlineComponent *cord, int end);
    ~PatchlineHandleComponent() override;

    void update()
    {
        updateComponentBounds();
    }
    PatchlineComponent *getLineComponent() const
    {
        return owner;
    }
    bool getIsOnOutletSide() const
    {
        return end == 0;
    }
    /* The box and the outlet (inlet) number at the handle's end; null and -1 without a cord. */
    t_object *getBox() const;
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
    /* The copying cursor while Option is held. */
    void updateMouseCursor();
    void updatePath();

    /* The cord that holds the handle in its list: set when a cord takes it over. */
    PatchlineComponent *owner;

private:
    juce::MouseEvent forCanvas(const juce::MouseEvent &e) const;

    PatcherComponent *patcherComponent;
    int end;
    juce::Point<float> centre, tip, along;
    std::unique_ptr<juce::Path> path;
    juce::Colour outlineColour, fillColour;
    bool mouseOver = false;
    bool mouseIsDown = false;
    juce::Time mouseDownTime;
    unsigned pressSerial = 0; // the canvas's press this handle began
};

} // namespace vyl::editor

#endif
