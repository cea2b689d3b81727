/*
 * Drops on the canvas: the point the toolkit gives in the canvas
 * component's pixels becomes a point of the canvas (zoom and scrolling
 * undone) before the patcher hears of the drop, and the patcher's
 * controller refers to this view while the drop makes boxes; the image's
 * snapping and guides are the drop gesture's.  The snapping in force for
 * the view's settings and the keys held.
 */
#include <cmath>

#include "mouse_modifiers.h"
#include "patcher_component.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/symbol.h"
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

bool view_setting(t_object *view, const char *name)
{
    return view && object_attr_getlong(view, gensym(name)) != 0;
}

} // namespace

// The callbacks below hand the base canvas points.
bool PatcherComponent::globalPointOf(int x, int y, juce::Point<int> &global) const
{
    canvasToScreen(x, y, global.x, global.y);
    return true;
}

void PatcherComponent::getEffectiveSnapSettings(bool &snapToGrid, bool &snapToObjects) const
{
    const bool G = view_setting(patcherView, "gridsnap"), J = view_setting(patcherView, "snaptoobjects");
    const long mods = modifiers_of(juce::ModifierKeys::currentModifiers);
    const bool option = held(mods, MODIFIER_OPTION), command = held(mods, MODIFIER_COMMAND);
    snapToGrid = G;
    snapToObjects = J;
    if (held(mods, MODIFIER_SHIFT) && gestures.boxMove.isMoving() && boxselectcount() == 1)
        snapToGrid = snapToObjects = false;
    else if (!G && !J) {
        snapToGrid = option;
        snapToObjects = command;
    } else if (command)
        snapToGrid = snapToObjects = false;
    else if (option) {
        snapToGrid = !G;
        snapToObjects = !J;
    }
}

void PatcherComponent::itemSnapDragPosition(const SourceDetails &details, juce::Point<int> &pos)
{
    gestures.drop.snap(getDrag(details.description), pos);
}

void PatcherComponent::itemDragMove(const SourceDetails &details)
{
    DragRecipient::itemDragMove(details);
#if !VYL_JUCE_PATCHED
    // An unpatched toolkit never asks to snap its image: the snapped place
    // shows through the guides, and the drop lands on it.
    juce::Point<int> image = details.localPosition;
    itemSnapDragPosition(details, image);
#endif
}

void PatcherComponent::itemDragExit(const SourceDetails &details)
{
    DragRecipient::itemDragExit(details);
    gestures.drop.end();
}

/* The dragged image's top-left: the mouse less its place in the image. */
static juce::Point<int> image_top_left(const juce::DragAndDropTarget::SourceDetails &details)
{
#if VYL_JUCE_PATCHED
    return details.localPosition - details.imageOffset;
#else
    return details.localPosition;
#endif
}

void PatcherComponent::itemDropped(const SourceDetails &details)
{
    SourceDetails onCanvas(details.description, details.sourceComponent.get(),
                           gestures.drop.landingPoint(getDrag(details.description), image_top_left(details)));
    {
        const ControllerPointedAt pointed(patcher, patcherView);
        DragRecipient::itemDropped(onCanvas);
    }
    gestures.drop.end();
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
