/*
 * The hovered cord's highlight and the cursor over its inner segments.
 */
#include "patchline_patcher_component_listener.h"

#include <algorithm>
#include <vector>

#include "../patcher_component.h"
#include "../patchline_component.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jpatchline.h"

namespace vyl::editor {
namespace {

// Which way the inner segment drags: sideways when it runs up and down,
// up and down when it runs across, any way when slanted.
// The first and last segments, which end at a box, keep the cursor.
bool cursor_for_segment(t_object *line, long segment, juce::MouseCursor::StandardCursorType &cursor)
{
    std::vector<double> points(2 * static_cast<size_t>(std::max(0L, jpatchline_get_nummidpoints(line))));
    long n = object_attr_getdouble_array(line, gensym("midpoints"), static_cast<long>(points.size()), points.data()) / 2;
    if (segment < 1 || segment >= n)
        return false;
    const double ax = points[2 * (segment - 1)], ay = points[2 * (segment - 1) + 1];
    const double bx = points[2 * segment], by = points[2 * segment + 1];
    cursor = ax == bx   ? juce::MouseCursor::LeftRightResizeCursor
             : ay == by ? juce::MouseCursor::UpDownResizeCursor
                        : juce::MouseCursor::UpDownLeftRightResizeCursor;
    return true;
}

} // namespace

PatchlineComponent *PatchlinePatcherComponentListener::getHoveredLine() const
{
    return dynamic_cast<PatchlineComponent *>(hoveredLine.getComponent());
}

void PatchlinePatcherComponentListener::mouseEnterLine(PatcherComponent *canvas)
{
    handleMouseExitLine();
    auto *cord = dynamic_cast<PatchlineComponent *>(canvas->getMouseNearComponent());
    hoveredLine = cord;
    if (!cord)
        return;
    cord->setMouseIsOver(true);
    const long segment = static_cast<long>(canvas->getMouseNearIndex());
    t_object *line = cord->getObject();
    juce::MouseCursor::StandardCursorType cursor = juce::MouseCursor::NormalCursor;
    if (line && cursor_for_segment(line, segment, cursor))
        canvas->getContentComponent()->setMouseCursor(cursor);
}

void PatchlinePatcherComponentListener::freeingLine(PatcherComponent *, juce::Component *cord)
{
    if (cord && cord == hoveredLine.getComponent())
        handleMouseExitLine();
}

void PatchlinePatcherComponentListener::handleMouseExitLine()
{
    if (PatchlineComponent *cord = getHoveredLine()) {
        cord->setMouseIsOver(false);
        hoveredLine = nullptr;
        patcherComponent->getContentComponent()->setMouseCursor(juce::MouseCursor::NormalCursor);
    }
    hoveredLine = nullptr;
    stopTimer();
}

} // namespace vyl::editor
