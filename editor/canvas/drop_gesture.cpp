/*
 * Something dragged onto the canvas and dropped (see drop_gesture.h).
 */
#include "drop_gesture.h"

#include <algorithm>

#include "patcher_component.h"
#include "vyl/internal/jdrag.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/symbol.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/patcherview.h"

namespace vyl::editor {

namespace {

/* Snap distance of a dragged image to the edges of other boxes. */
constexpr double k_object_snap_distance = 3.0;

} // namespace

// Converts pos to canvas units, snaps it there and writes it back as pixels; an early return
// leaves pos as it came.
void DropGesture::snap(t_object *drag, juce::Point<int> &pos)
{
    if (drag && jdrag_matchdragrole(drag, gensym("color"), 1))
        return;
    // Guides belong to one step: the last step's go first, so none stays up when this one matches
    // no box or the view is locked.
    end();
    t_object *patcher = canvas.getPatcher(), *view = canvas.getPatcherView();
    if (!view || patcherview_get_locked(view))
        return;
    double cx = 0, cy = 0;
    canvas.componentPositionToCanvas(&canvas, pos.x, pos.y, cx, cy);
    bool grid = false, objects = false;
    canvas.getEffectiveSnapSettings(grid, objects);
    t_object *alongX = nullptr, *alongY = nullptr;
    if (objects) {
        alongX = jpatcher_snappointtoobject(patcher, view, &cx, &cy, 0, nullptr, 0, nullptr, 1, k_object_snap_distance);
        alongY = jpatcher_snappointtoobject(patcher, view, &cx, &cy, 0, nullptr, 0, nullptr, 2, k_object_snap_distance);
        t_rect r = {0, 0, 0, 0};
        // Both snaps are done by now, so the guides use the point they settled on. With r.y 40 and
        // cy 100 this one runs at cx from 40 to 100.
        if (alongX && jbox_get_rect_for_view(alongX, view, &r) == KERNEL_ERR_NONE)
            verticalGuide = std::make_unique<AlignmentGuideComponent>(&canvas, t_pt{cx, std::min(r.y, cy)},
                                                                      t_pt{cx, std::max(r.y, cy)});
        if (alongY && jbox_get_rect_for_view(alongY, view, &r) == KERNEL_ERR_NONE)
            horizontalGuide = std::make_unique<AlignmentGuideComponent>(&canvas, t_pt{std::min(r.x, cx), cy},
                                                                        t_pt{std::max(r.x, cx), cy});
    }
    // The grid is the fallback: once a box edge has matched on either axis, moving to the grid
    // could pull the point off its guide.
    if (grid && !alongX && !alongY)
        jpatcher_snappointtogrid(patcher, &cx, &cy);
    canvas.canvasToComponentPosition(&canvas, cx, cy, pos.x, pos.y);
}

// Takes the raw point because it snaps again itself, which can leave guides up until end(). The
// casts cut toward zero: 12.9 becomes 12 and -0.5 becomes 0.
juce::Point<int> DropGesture::landingPoint(t_object *drag, juce::Point<int> image)
{
    snap(drag, image);
    double cx = 0, cy = 0;
    canvas.componentPositionToCanvas(&canvas, image.x, image.y, cx, cy);
    return {static_cast<int>(cx), static_cast<int>(cy)};
}

void DropGesture::end()
{
    horizontalGuide.reset();
    verticalGuide.reset();
}

void DropGesture::setShowing(bool on)
{
    if (showing == on)
        return;
    showing = on;
    canvas.getContentComponent()->repaint();
}

} // namespace vyl::editor
