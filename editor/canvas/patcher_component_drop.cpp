/*
 * Drops on the canvas: the point the toolkit gives in the canvas
 * component's pixels becomes a point of the canvas (zoom and scrolling
 * undone) before the patcher hears of the drop, and the patcher's
 * controller refers to this view while the drop makes boxes.  While an
 * item is dragged over, its image snaps to the grid and to the edges of
 * nearby boxes, with guides to the box it snapped to.
 */
#include <algorithm>
#include <cmath>

#include "mouse_modifiers.h"
#include "patcher_component.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jdrag.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/symbol.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/jpatchercontroller.h"
#include "vyl/patcherview.h"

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

/* Snap distance of a dragged image to the edges of other boxes. */
constexpr double k_object_snap_distance = 3.0;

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
    t_object *drag = getDrag(details.description);
    if (drag && jdrag_matchdragrole(drag, gensym("color"), 1))
        return;
    horizontalGuide.reset();
    verticalGuide.reset();
    if (!patcherView || patcherview_get_locked(patcherView))
        return;
    double cx = 0, cy = 0;
    componentPositionToCanvas(this, pos.x, pos.y, cx, cy);
    bool grid = false, objects = false;
    getEffectiveSnapSettings(grid, objects);
    t_object *alongX = nullptr, *alongY = nullptr;
    if (objects) {
        alongX = jpatcher_snappointtoobject(patcher, patcherView, &cx, &cy, 0, nullptr, 0, nullptr, 1,
                                            k_object_snap_distance);
        alongY = jpatcher_snappointtoobject(patcher, patcherView, &cx, &cy, 0, nullptr, 0, nullptr, 2,
                                            k_object_snap_distance);
        t_rect r = {0, 0, 0, 0};
        if (alongX && jbox_get_rect_for_view(alongX, patcherView, &r) == KERNEL_ERR_NONE)
            verticalGuide = std::make_unique<AlignmentGuideComponent>(this, t_pt{cx, std::min(r.y, cy)},
                                                                      t_pt{cx, std::max(r.y, cy)});
        if (alongY && jbox_get_rect_for_view(alongY, patcherView, &r) == KERNEL_ERR_NONE)
            horizontalGuide = std::make_unique<AlignmentGuideComponent>(this, t_pt{std::min(r.x, cx), cy},
                                                                        t_pt{std::max(r.x, cx), cy});
    }
    if (grid && !alongX && !alongY)
        jpatcher_snappointtogrid(patcher, &cx, &cy);
    canvasToComponentPosition(this, cx, cy, pos.x, pos.y);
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
    horizontalGuide.reset();
    verticalGuide.reset();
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
    juce::Point<int> image = image_top_left(details);
    itemSnapDragPosition(details, image);
    double cx = 0, cy = 0;
    componentPositionToCanvas(this, image.x, image.y, cx, cy);
    SourceDetails onCanvas(details.description, details.sourceComponent.get(),
                           {static_cast<int>(cx), static_cast<int>(cy)});
    {
        const ControllerPointedAt pointed(patcher, patcherView);
        DragRecipient::itemDropped(onCanvas);
    }
    horizontalGuide.reset();
    verticalGuide.reset();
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
