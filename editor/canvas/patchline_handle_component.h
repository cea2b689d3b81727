/*
 * The handle on one end (or mid-point) of a selected patch cord.  It sits
 * in the canvas's hide-when-dragging layer, on the point of the cord's
 * "allpoints" list it is numbered for, and survives its cord's
 * deselection while it is being dragged.  For now it only holds its place:
 * dragging a cord end onto another inlet or outlet is still to come.
 */
#ifndef VYL_EDITOR_PATCHLINE_HANDLE_COMPONENT_H
#define VYL_EDITOR_PATCHLINE_HANDLE_COMPONENT_H

#include "zoom_controller.h"

namespace vyl::editor {

class PatcherComponent;
class PatchlineComponent;

class PatchlineHandleComponent : public ZoomableComponent {
public:
    PatchlineHandleComponent(PatcherComponent *canvas, PatchlineComponent *line, int index);

    /* Re-derives the bounds from the cord's point. */
    void update()
    {
        updateComponentBounds();
    }
    PatchlineComponent *getLineComponent() const
    {
        return owner;
    }
    int getIndex() const
    {
        return index;
    }
    void getBoundsCanvasRelative(double &x, double &y, double &width, double &height) override;

    /* The cord that holds the handle in its list: set when a cord takes it over. */
    PatchlineComponent *owner;

private:
    int index;
};

} // namespace vyl::editor

#endif
