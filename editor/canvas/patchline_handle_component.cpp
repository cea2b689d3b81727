/*
 * Where a cord-end handle sits: a square of 8 canvas units centred on its
 * point of the cord.
 */
#include "patchline_handle_component.h"

#include "patchline_component.h"
#include "patcher_component.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/atom.h"

namespace vyl::editor {

namespace {

constexpr double k_side = 8.0;

} // namespace

PatchlineHandleComponent::PatchlineHandleComponent(PatcherComponent *canvas, PatchlineComponent *line, int index)
    : ZoomableComponent(canvas->getZoomController()), owner(line), index(index)
{
    canvas->getHideWhenDraggingLayer()->addAndMakeVisible(this);
    updateComponentBounds();
}

void PatchlineHandleComponent::getBoundsCanvasRelative(double &x, double &y, double &width, double &height)
{
    double px = 0, py = 0;
    if (owner)
        owner->getPoint(index, px, py);
    x = px - k_side / 2;
    y = py - k_side / 2;
    width = height = k_side;
}

} // namespace vyl::editor
