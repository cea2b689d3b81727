/*
 * Moving a cord's end (see cord_end_gesture.h).
 */
#include "cord_end_gesture.h"

#include "mouse_modifiers.h"
#include "patcher_component.h"
#include "vyl/internal/atom.h"
#include "vyl/attr_args.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jpatchline.h"
#include "vyl/typedcall.h"

namespace vyl::editor {

namespace {

/* The cord's bends, with the dragged end's point where its loose end goes. */
std::vector<t_atom> bends_with_end(t_object *line, bool outletSide, t_pt at)
{
    // A negative count would become a huge size, so it is clamped to 0; the second call's answer
    // then trims the list to the points really delivered.
    std::vector<t_pt> bends(static_cast<size_t>(std::max(0L, jpatchline_get_nummidpoints(line))));
    if (!bends.empty())
        bends.resize(static_cast<size_t>(
            std::max(0L, jpatchline_get_midpoints(line, bends.data(), static_cast<long>(bends.size())))));
    std::vector<t_atom> points;
    if (bends.empty())
        return points;
    auto push = [&points](t_pt q) {
        points.emplace_back();
        atom_setfloat(&points.back(), q.x);
        points.emplace_back();
        atom_setfloat(&points.back(), q.y);
    };
    // Bends run from outlet to inlet, so a loose outlet end goes first and a loose inlet end last.
    // Bends (10,20) and (30,40) with the inlet end at (50,60) give 10, 20, 30, 40, 50, 60. That
    // added point is the one CordMakingGesture::follow() moves afterwards.
    if (outletSide)
        push(at);
    for (t_pt q : bends)
        push(q);
    if (!outletSide)
        push(at);
    return points;
}

} // namespace

void CordEndGesture::firstDrag(const juce::MouseEvent &e)
{
    CordMakingGesture &making = canvas.getGestures().cordMaking;
    // beginReconnect() sets this flag and abandon() clears it, so the cords are converted once per
    // drag.
    if (making.isReconnecting())
        return;
    // The child being pressed stays visible; abandon() shows the whole layer again.
    for (juce::Component *child : canvas.getHideWhenDraggingLayer()->getChildren())
        if (!child->isMouseButtonDown())
            child->setVisible(false);
    PatchlineHandleComponent *pressed = handle.getComponent();
    if (!dynamic_cast<PatchlineComponent *>(canvas.mouseNearComponent.getComponent()) || !pressed)
        return;
    const bool outletSide = pressed->getIsOnOutletSide();
    const bool option = held(modifiers_of(e), MODIFIER_OPTION);
    t_object *controller = jpatcher_get_controller(canvas.getPatcher());
    // Opened before any cord is touched, so that removals and new cords undo together. The
    // canvas's flag tells finish(), refuse() and abandon() that there is a transaction to close.
    if (!canvas.transactionOpen) {
        jpatchercontroller_begintransaction_localized(controller, gensym(option ? "dupconnection" : "movelines"));
        canvas.transactionOpen = true;
    }
    // Read once: the handle moves onto the first pending cord it ends.
    t_object *handleBox = pressed->getBox();
    // Must come before takeUp(): start() calls follow(), which already reads the reconnecting
    // state, the handle's box and its index.
    making.beginReconnect(canvas.boxComponentFromBox(handleBox), pressed->getIndex(), !option);
    // Collected into a list of their own first, because takeUp() changes the selection being
    // walked.
    std::vector<PatchlineComponent *> cords;
    for (SelectableComponent *s : canvas.getSelectedPatchlineSet().getItemArray())
        if (auto *k = dynamic_cast<PatchlineComponent *>(s))
            cords.push_back(k);
    t_pt at = canvas.canvasPointOf(e);
    std::vector<t_atom> replaced;
    for (PatchlineComponent *k : cords)
        if ((outletSide ? jpatchline_get_box1(k->line) : jpatchline_get_box2(k->line)) == handleBox)
            takeUp(k, outletSide, option, at, replaced);
    // The old cords go together, after their replacements have read ends, bends and look from
    // them. Copying leaves the list empty, so nothing is removed.
    if (!replaced.empty())
        jpatchercontroller_removelines(controller, static_cast<long>(replaced.size()), replaced.data());
    // The follow() inside start() ran before each cord's loose-end index was known; this one puts
    // every loose end at its spread place.
    making.follow(at);
}

void CordEndGesture::takeUp(PatchlineComponent *cord, bool outletSide, bool copy, t_pt at,
                            std::vector<t_atom> &replaced)
{
    t_object *line = cord->line;
    t_object *other = outletSide ? jpatchline_get_box2(line) : jpatchline_get_box1(line);
    long outlet = jpatchline_get_outletnum(line), inlet = jpatchline_get_inletnum(line);
    t_symbol *type = jpatchline_gettype(line);
    std::vector<t_atom> points;
    if (!copy) {
        points = bends_with_end(line, outletSide, at);
        replaced.emplace_back();
        atom_setobj(&replaced.back(), line);
    } else {
        canvas.getSelectedPatchlineSet().deselectAll();
    }
    t_dictionary *fmt = jpatchline_getformatting(line);
    CordMakingGesture &making = canvas.getGestures().cordMaking;
    // The pending cord starts from the end that stays: dragging the outlet side starts it at the
    // inlet of the cord's second box, and the other way round.
    if (t_object *p = making.start(other, outletSide ? inlet : outlet, !outletSide)) {
        t_atom_long loose = outletSide ? outlet : inlet;
        making.setLooseEndIndex(p, loose);
        if (PatchlineComponent *pc = canvas.patchlineComponentFromLine(p)) {
            // The pressed handle passes to the pending cord that has its index, before firstDrag()
            // removes the old cords.
            if (loose == making.getHandleIndex())
                pc->movePatchlineHandleComponentToThisLine(handle.getComponent());
            canvas.getSelectedPatchlineSet().addToSelection(pc);
        }
        object_attr_setsym(p, gensym("defpaintmethod"), type);
        // A cord that had bends gets them back, in place of the single bend start() put in; one
        // without keeps that single bend as its loose end.
        if (!points.empty())
            object_attr_setvalueof(p, gensym("midpoints"), static_cast<long>(points.size()), points.data());
        if (fmt)
            jpatchline_applyformatting(p, fmt);
    }
    // The formatting is freed here even when start() made no cord.
    if (fmt)
        object_free(fmt);
}

} // namespace vyl::editor
