/*
 * The press on a cord, and moving a segment of it (see
 * cord_segment_gesture.h).
 */
#include "cord_segment_gesture.h"

#include "mouse_modifiers.h"
#include "patcher_component.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/symbol.h"

namespace vyl::editor {

// Finds the cord under a press, records the press on the canvas, and then lets the modifiers
// decide between removing a bend, changing the selection and arming a segment drag. claimPress
// only looks the cord up; pressOn does the work and ends in begin for a plain press. dragStep then
// sends the controller one offset per mouse move until end clears the state.
bool CordSegmentGesture::claimPress(const juce::MouseEvent &e, long)
{
    t_atom_long at = 0;
    PatchlineComponent *pressed = canvas.getPatchLineForMouseEvent(e, &at);
    if (!pressed)
        return false;
    pressOn(e, pressed, at);
    return true;
}

void CordSegmentGesture::pressOn(const juce::MouseEvent &e, PatchlineComponent *pressed, t_atom_long at)
{
    if (!pressed)
        return;
    long mods = modifiers_of(e);
    canvas.mouseDownHit = HITTEST_LINE;
    canvas.mouseDownIndex = at;
    canvas.mouseDownMods = mods;
    canvas.mouseDownComponent = pressed;
    canvas.notifyListeners([this](PatcherComponentListener &l) { l.mouseDownOverLine(&canvas); });
    SelectedComponentSet &lines = canvas.getSelectedPatchlineSet();
    // Command returns before any selection change. Segment 1 removes bend 0; segment 0 has no bend
    // before it, so that press goes on to the selection code.
    if (held(mods, MODIFIER_COMMAND) && at >= 1) {
        jpatchercontroller_removesegment(jpatcher_get_controller(canvas.getPatcher()), pressed->line,
                                         static_cast<long>(at - 1));
        return;
    }
    bool contextual = is_context_click(mods) || e.mods.isPopupMenu();
    if (held(mods, MODIFIER_SHIFT)) {
        if (!pressed->isSelected()) {
            lines.addToSelection(pressed);
            canvas.lineAddedByClick = true;
        }
        if (!(contextual && lines.getNumSelected() > 0))
            return;
    } else {
        // Pressing a cord that is already selected leaves the whole selection as it was.
        if (!pressed->isSelected()) {
            lines.deselectAll();
            canvas.getSelectedBoxSet().deselectAll();
            canvas.forgetGroupIndividualBox();
            lines.addToSelection(pressed);
        }
        if (!contextual) {
            begin(pressed, at);
            return;
        }
    }
    canvas.contextClickToggle = !canvas.contextClickToggle;
}

// Segments count from 0, so a cord with 3 mid-points has segments 0 to 3 and only 1 and 2 can be
// dragged; with fewer than 2 mid-points none can.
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

void CordSegmentGesture::dragStep(const juce::MouseEvent &e)
{
    PatchlineComponent *dragged = cord.getComponent();
    if (!dragged)
        return;
    canvas.boundsFrozen = true;
    double fromX = 0, fromY = 0, toX = 0, toY = 0;
    juce::Point<int> w = canvas.worldPointOf(e);
    ZoomController &zoom = *canvas.getZoomController();
    // The step starts at lastMousePoint, which is not advanced here; unless it moves between
    // steps, the same travel is applied twice.
    zoom.worldToCanvas(canvas.lastMousePoint.x, canvas.lastMousePoint.y, fromX, fromY);
    zoom.worldToCanvas(w.x, w.y, toX, toY);
    jpatchercontroller_movesegment(jpatcher_get_controller(canvas.getPatcher()), dragged->line, firstStep, segment,
                                   toX - fromX, toY - fromY);
    firstStep = false;
}

// The transaction is left open here, with canvas.transactionOpen still set.
bool CordSegmentGesture::end()
{
    bool was = began;
    cord = nullptr;
    segment = 0;
    began = false;
    return was;
}

} // namespace vyl::editor
