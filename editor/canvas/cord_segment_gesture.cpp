/*
 * Moving a segment of a cord (see cord_segment_gesture.h).
 */
#include "cord_segment_gesture.h"

#include "patcher_component.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/symbol.h"

namespace vyl::editor {

bool CordSegmentGesture::begin(PatchlineComponent *pressed, t_atom_long at)
{
    if (!pressed || at < 1 || at >= jpatchline_get_nummidpoints(pressed->line))
        return false;
    cord = pressed;
    segment = static_cast<long>(at);
    firstStep = began = true;
    if (!canvas.transactionOpen) {
        jpatchercontroller_begintransaction_localized(jpatcher_get_controller(canvas.getPatcher()),
                                                      gensym("movesegment"));
        canvas.transactionOpen = true;
    }
    return true;
}

void CordSegmentGesture::drag(const juce::MouseEvent &e)
{
    PatchlineComponent *dragged = cord.getComponent();
    if (!dragged)
        return;
    canvas.boundsFrozen = true;
    double fromX = 0, fromY = 0, toX = 0, toY = 0;
    juce::Point<int> w = canvas.worldPointOf(e);
    ZoomController &zoom = *canvas.getZoomController();
    zoom.worldToCanvas(canvas.lastMousePoint.x, canvas.lastMousePoint.y, fromX, fromY);
    zoom.worldToCanvas(w.x, w.y, toX, toY);
    jpatchercontroller_movesegment(jpatcher_get_controller(canvas.getPatcher()), dragged->line, firstStep, segment,
                                   toX - fromX, toY - fromY);
    firstStep = false;
}

bool CordSegmentGesture::end()
{
    bool was = began;
    cord = nullptr;
    segment = 0;
    began = false;
    return was;
}

} // namespace vyl::editor
