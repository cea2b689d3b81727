/*
 * Drops on the canvas: the point the toolkit gives in the canvas
 * component's pixels becomes a point of the canvas (zoom and scrolling
 * undone) before the patcher hears of the drop, and the patcher's
 * controller refers to this view while the drop makes boxes.
 */
#include <cmath>

#include "patcher_component.h"
#include "vyl/jpatcher.h"
#include "vyl/jpatchercontroller.h"

namespace vyl::editor {

namespace {

struct ControllerPointedAt {
    ControllerPointedAt(t_object *patcher, t_object *view) : controller(jpatcher_get_controller(patcher))
    {
        if (controller)
            jpatchercontroller_setpatcherview(controller, view);
    }
    ~ControllerPointedAt()
    {
        if (controller)
            jpatchercontroller_setpatcherview(controller, nullptr);
    }
    ControllerPointedAt(const ControllerPointedAt &) = delete;
    ControllerPointedAt &operator=(const ControllerPointedAt &) = delete;
    t_object *controller;
};

} // namespace

// The callbacks below hand the base canvas points.
bool PatcherComponent::globalPointOf(int x, int y, juce::Point<int> &global) const
{
    canvasToScreen(x, y, global.x, global.y);
    return true;
}

void PatcherComponent::itemDropped(const SourceDetails &details)
{
    double cx = 0, cy = 0;
    componentPositionToCanvas(this, details.localPosition.x, details.localPosition.y, cx, cy);
    SourceDetails onCanvas(details.description, details.sourceComponent.get(),
                           {static_cast<int>(cx), static_cast<int>(cy)});
    const ControllerPointedAt pointed(patcher, patcherView);
    DragRecipient::itemDropped(onCanvas);
}

void PatcherComponent::filesDropped(const juce::StringArray &files, int x, int y)
{
    double cx = 0, cy = 0;
    componentPositionToCanvas(this, x, y, cx, cy);
    const ControllerPointedAt pointed(patcher, patcherView);
    // Whole canvas units, halves to the even neighbour.
    DragRecipient::filesDropped(files, static_cast<int>(std::nearbyint(cx)), static_cast<int>(std::nearbyint(cy)));
}

} // namespace vyl::editor
