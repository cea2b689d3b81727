/*
 * Making a cord (see cord_making_gesture.h): the pending cords started,
 * followed (spread by index when several are reconnected at once), and
 * ended: finished on the inlet or outlet the mouse is near (once, or
 * again from the same source with Shift), abandoned with their loose end
 * springing back, or refused by the box they were dropped on, which puts
 * reconnected cords back and says why; the gesture's transaction closed
 * either way.  The loose end's search is in cord_making_search.cpp.
 */
#include "cord_making_gesture.h"

#include <optional>

#include "mouse_modifiers.h"
#include "hit_parts.h"
#include "patcher_component.h"
#include "vyl/attr_args.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/symbol.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/jpatchline.h"
#include "vyl/typedcall.h"

namespace vyl::editor {

namespace {

constexpr double default_straight_threshold = 6.0;
// The x step between loose ends when the box at hand has no two inlets or outlets to measure.
constexpr double default_end_spacing = 40.0;
// How long an abandoned cord's loose end takes to spring back, in ms.
constexpr double abandon_ms = 125.0, abandon_slow_ms = 2000.0;

bool shift_held()
{
    return juce::ModifierKeys::currentModifiers.isShiftDown();
}

// The x distance between the box's first two inlets (or outlets) in the
// view, or 0 when it has fewer than two.
double io_spacing(t_object *box, t_object *view, bool outlets)
{
    long n =
        outlets ? jbox_numoutlets(reinterpret_cast<t_jbox *>(box)) : jbox_numinlets(reinterpret_cast<t_jbox *>(box));
    if (n < 2)
        return 0;
    t_rect a, b;
    double extra = 0;
    auto *jb = reinterpret_cast<t_jbox *>(box);
    // A failed placement also answers 0, which follow() takes as nothing to measure.
    if (jbox_ioplacement(jb, view, 0, &a, &extra, outlets) != KERNEL_ERR_NONE ||
        jbox_ioplacement(jb, view, 1, &b, &extra, outlets) != KERNEL_ERR_NONE)
        return 0;
    return b.x - a.x;
}

// The end a Shift-release goes on connecting from, with the look of the
// cord it ended, for the next cord to take.
struct ContinuedSource {
    t_object *box;
    long index;
    t_dictionary *formatting = nullptr;

    ContinuedSource(t_object *cord, bool fromOutlet)
        : box(fromOutlet ? jpatchline_get_box1(cord) : jpatchline_get_box2(cord)),
          index(fromOutlet ? jpatchline_get_outletnum(cord) : jpatchline_get_inletnum(cord))
    {
        // Only a cord with a usable source end gives up its formatting, which this object then
        // owns.
        if (index >= 0 && box)
            formatting = jpatchline_getformatting(cord);
    }
    ~ContinuedSource()
    {
        if (formatting)
            object_free(formatting);
    }
    // A copy would free the same dictionary a second time.
    ContinuedSource(const ContinuedSource &) = delete;
    ContinuedSource &operator=(const ContinuedSource &) = delete;
};

} // namespace

bool CordMakingGesture::claimPress(const juce::MouseEvent &e, long mods)
{
    // With nothing pending the press is left to the next gesture in the canvas's order; past this
    // point it is claimed whatever it does.
    if (cords.empty())
        return false;
    if (laid && held(mods, MODIFIER_OPTION)) {
        // The loose end is itself a bend, so there must be a second one to take away. With 3
        // bends, a cord from an outlet passes 3 - 2 = 1; a cord from an inlet passes 1 whatever
        // the count.
        long mids = jpatchline_get_nummidpoints(cords.front());
        // The cord's method takes its segment as an atom.
        if (mids >= 2)
            object_method_long(cords.front(), gensym("removesegment"), fromOutlet ? mids - 2 : 1, nullptr);
    } else if (!held(mods, MODIFIER_COMMAND) && dynamic_cast<BoxComponent *>(canvas.mouseNearComponent.getComponent()) &&
               is_inlet_or_outlet(canvas.mouseNearHit)) {
        // Reached only without Command. With it, a press near an inlet or outlet adds a bend to a
        // laid cord and abandons one that is not laid.
        finish(e);
    } else if (!laid) {
        abandon(false);
    } else {
        addBend(canvas.canvasPointOf(e));
    }
    return true;
}

void CordMakingGesture::pressOnBox(const juce::MouseEvent &e, bool abandonAtOnce)
{
    if (abandonAtOnce) {
        abandon(true);
        return;
    }
    // Comes before the test below because follow() ends in highlightAt(), which brings the
    // mouse-near state up to date for this point.
    follow(canvas.canvasPointOf(e));
    bool nearIo = dynamic_cast<BoxComponent *>(canvas.mouseNearComponent.getComponent()) &&
                  is_inlet_or_outlet(canvas.mouseNearHit);
    if (nearIo)
        finish(e);
    else if (laid)
        addBend(canvas.canvasPointOf(e));
    else
        abandon(false);
}

void CordMakingGesture::dragStep(const juce::MouseEvent &e)
{
    follow(canvas.canvasPointOf(e));
}

bool CordMakingGesture::releaseEnds(long mods) const
{
    // A dragged cord ends at any release; a laid or continued one outlives it unless Command is
    // held.
    return !(laid || continued) || held(mods, MODIFIER_COMMAND);
}

t_object *CordMakingGesture::start(t_object *box, t_atom_long index, bool outlet)
{
    static t_symbol *const nobox = gensym("nobox"), *const jpatchline = gensym("jpatchline");
    t_atom args[5];
    // The arguments are the patcher, then box and outlet, then box and inlet; the loose end is a
    // null box with index -1. From inlet 1 they read patcher, null, -1, box, 1.
    atom_setobj(args, canvas.getPatcher());
    atom_setobj(args + 1, outlet ? box : nullptr);
    atom_setlong(args + 2, outlet ? index : -1);
    atom_setobj(args + 3, outlet ? nullptr : box);
    atom_setlong(args + 4, outlet ? -1 : index);
    auto *cord = static_cast<t_object *>(object_new_typed(nobox, jpatchline, 5, args));
    // One direction serves all pending cords, so cords pending together must start from the same
    // kind of end.
    fromOutlet = outlet;
    if (!cord)
        return nullptr;
    cords.push_back(cord);
    canvas.notifyListeners([this](PatcherComponentListener &l) { l.mouseConnectBegin(&canvas); });
    jpatchline_set_straightthresh(cord, default_straight_threshold);
    juce::Point<int> w = canvas.getLayerContainer()->getLocalPoint(nullptr, juce::Desktop::getMousePosition());
    t_pt p = {0, 0};
    canvas.getZoomController()->worldToCanvas(w.x, w.y, p.x, p.y);
    // follow() moves an existing bend, so the new cord needs one for its loose end before it is
    // followed.
    insertBend(cord, p);
    follow(p);
    return cord;
}

void CordMakingGesture::beginReconnect(BoxComponent *box, t_atom_long index, bool replace)
{
    reconnecting = true;
    replacing = replace;
    // A reconnection is a drag, so it must not inherit the click-by-click state: the release has
    // to end it.
    laid = false;
    endSpacing = 0;
    handleBox = box;
    handleIndex = index;
}

t_atom_long CordMakingGesture::looseEndIndexOf(t_object *cord) const
{
    auto found = looseEndIndex.find(cord);
    return found == looseEndIndex.end() ? 0 : found->second;
}

t_atom_long CordMakingGesture::spreadIndex(t_object *cord, t_atom_long index) const
{
    // With the handle at index 1, a cord whose loose end had index 3 and a drop on index 4, the
    // cord goes to 4 + 3 - 1 = 6. Outside a reconnection the index is unchanged.
    return index + (reconnecting ? looseEndIndexOf(cord) - handleIndex : 0);
}

void CordMakingGesture::insertBend(t_object *cord, t_pt p)
{
    // The loose end is the last segment of a cord from an outlet and the first of one from an
    // inlet; follow() picks its midpoint by the same rule.
    if (cord)
        jpatchline_insertsegment(cord, fromOutlet ? -1 : 0, p.x, p.y);
}

void CordMakingGesture::addBend(t_pt p)
{
    if (!cords.empty())
        insertBend(cords.front(), p);
}

void CordMakingGesture::follow(t_pt p)
{
    if (cords.empty())
        return;
    static t_symbol *const straighten = gensym("straighten");
    t_object *view = canvas.getPatcherView();
    for (t_object *cord : cords) {
        auto *nearBox = dynamic_cast<BoxComponent *>(canvas.mouseNearComponent.getComponent());
        t_object *spacingBox = nearBox ? nearBox->box : handleBox ? handleBox->box : nullptr;
        // The spacing is measured on the box near the pointer, else on the handle's box; with
        // neither, the last spacing stands.
        if (spacingBox) {
            double inlets = fromOutlet ? io_spacing(spacingBox, view, false) : 0;
            double outlets = inlets == 0 ? io_spacing(spacingBox, view, true) : 0;
            endSpacing = inlets != 0 ? inlets : outlets != 0 ? outlets : default_end_spacing;
        }
        // With inlets 15 apart, the handle at index 0 and a cord at index 2, this loose end sits
        // 30 to the right of the pointer.
        double dx = reconnecting ? double(looseEndIndexOf(cord) - handleIndex) * endSpacing : 0;
        jpatchline_setmidpoint(cord, fromOutlet ? -1 : 0, p.x + dx, p.y);
        if (replacing)
            object_method_long(cord, straighten, 1, nullptr);
    }
    // Done last, so the spacing above was measured on the box that was near before this step.
    highlightAt(p.x, p.y);
}

void CordMakingGesture::finish(const juce::MouseEvent &e)
{
    canvas.selectionChangedByEditor = true;
    auto *target = dynamic_cast<BoxComponent *>(canvas.mouseNearComponent.getComponent());
    bool onIo = target && is_inlet_or_outlet(canvas.mouseNearHit);
    t_object *controller = jpatcher_get_controller(canvas.getPatcher());
    // Only replacing cords can be dropped back, on the very box and index the handle came from; a
    // copy dropped there is a real edit.
    bool droppedBack = onIo && replacing && canvas.getGestures().cordEnd.getHandle() && target == handleBox.getComponent() &&
                       canvas.mouseNearIndex == handleIndex;
    if (droppedBack && canvas.transactionOpen) {
        // The cords went back where they came from: nothing to undo.
        jpatchercontroller_canceltransaction(controller, 0);
        canvas.transactionOpen = false;
    }
    std::optional<ContinuedSource> source;
    // The source is recorded now because completeOn() empties the list. Continuing also keeps the
    // finished cords out of the selection.
    bool continuing = e.mods.isShiftDown() && !cords.empty();
    if (continuing)
        source.emplace(cords.front(), fromOutlet);
    bool anyCompleted = onIo && completeOn(target, droppedBack, !continuing);
    if (!onIo && refusingBox)
        refuse(canvas.canvasPointOf(e));
    // When a pulled-off cord connects to nothing, its removal is the edit that remains, so the
    // undo step is named for that.
    if (!anyCompleted && canvas.transactionOpen)
        jpatchercontroller_renametransaction_localized(controller, gensym("removeline"));
    // Also run after success: the list is then empty, so no cord is freed, but the listeners are
    // told, the transaction is closed and the state is reset.
    abandon(false);
    if (source && source->box && source->index >= 0) {
        // Must follow abandon(), which would otherwise take this new cord away and clear
        // `continued`. That flag keeps the cord pending past the release now being handled.
        start(source->box, source->index, fromOutlet);
        if (source->formatting && !cords.empty())
            jpatchline_applyformatting(cords.front(), source->formatting);
        continued = true;
    }
}

bool CordMakingGesture::completeOn(BoxComponent *target, bool droppedBack, bool selectThem)
{
    t_object *controller = jpatcher_get_controller(canvas.getPatcher());
    bool anyCompleted = false;
    while (!cords.empty()) {
        t_object *cord = cords.front();
        t_atom_long index = spreadIndex(cord, canvas.mouseNearIndex);
        // Selected while still pending, when the component can be found from the cord.
        if (selectThem)
            if (PatchlineComponent *c = canvas.patchlineComponentFromLine(cord))
                canvas.getSelectedPatchlineSet().addToSelection(c);
        // Taken off the list first, so that the loop ends and abandon() does not free a cord that
        // has just been connected.
        cords.erase(cords.begin());
        // A cord put back where it was is no edit: it records nothing.
        auto inlet = static_cast<long>(index);
        // Zero means connected. One success is enough for the answer, yet every cord is tried,
        // since |= does not skip its right side.
        anyCompleted |=
            (droppedBack ? jpatchline_completeconnection(cord, target->box, inlet)
                         : jpatchercontroller_completeconnection(controller, cord, target->box, inlet)) == 0;
    }
    return anyCompleted;
}

void CordMakingGesture::refuse(t_pt at)
{
    // Nothing is made, the cords whose ends were dragged go back, and the
    // console says why.
    explainRefusal(at);
    // Clearing the flag matters as much as cancelling: the abandon() that follows in finish()
    // would otherwise end the transaction and keep the removal of the old cords.
    if (canvas.transactionOpen && replacing) {
        jpatchercontroller_canceltransaction(jpatcher_get_controller(canvas.getPatcher()), 1);
        canvas.transactionOpen = false;
    }
}

void CordMakingGesture::explainRefusal(t_pt at)
{
    long index = refusingIndex;
    // The pointer is on the box's body, so the search, limited to this one box, supplies the inlet
    // or outlet nearest the drop.
    if (index < 0) {
        t_atom one;
        atom_setobj(&one, refusingBox);
        t_object *nearest = nullptr;
        jpatcher_nearestconnectableio(canvas.getPatcher(), canvas.getPatcherView(), nullptr, 0, !fromOutlet,
                                      fromOutlet, 1, &one, &nearest, &index, nullptr, at.x, at.y);
    }
    for (t_object *cord : cords) {
        const t_atom_long n = spreadIndex(cord, index);
        // Each pending cord has one real end; the refusing box stands in for the other, at the
        // cord's spread index.
        auto *from = reinterpret_cast<t_jbox *>(fromOutlet ? jpatchline_get_box1(cord) : refusingBox);
        auto *to = reinterpret_cast<t_jbox *>(fromOutlet ? refusingBox : jpatchline_get_box2(cord));
        void *outlet = jbox_getoutlet(from, fromOutlet ? jpatchline_get_outletnum(cord) : static_cast<long>(n));
        void *inlet = jbox_getinlet(to, fromOutlet ? static_cast<long>(n) : jpatchline_get_inletnum(cord));
        // If either side is null there is no pair to check, and nothing is posted for this cord.
        if (outlet && inlet)
            outlet_docheck(static_cast<t_outlet *>(outlet), static_cast<t_object *>(inlet), 1); // posts the reason
    }
}

void CordMakingGesture::abandon(bool immediately)
{
    canvas.selectionChangedByEditor = true;
    bool hadCords = !cords.empty();
    double ms = immediately ? 0.0 : shift_held() ? abandon_slow_ms : abandon_ms;
    std::vector<t_object *> going;
    // The list is emptied before any cord is freed, so isActive() is already false when the
    // listeners are called.
    going.swap(cords);
    for (t_object *cord : going)
        jpatchline_free_animated(cord, ms);
    canvas.notifyListeners([this](PatcherComponentListener &l) { l.mouseConnectEnd(&canvas); });
    if (canvas.transactionOpen) {
        t_object *controller = jpatcher_get_controller(canvas.getPatcher());
        // Only an immediate abandon with replacing cords still pending brings the old cords back.
        // Otherwise the transaction is ended and stands, so a cord pulled off and dropped on the
        // empty canvas stays removed.
        if (hadCords && replacing && immediately)
            jpatchercontroller_canceltransaction(controller, 1);
        else
            jpatchercontroller_endtransaction(controller);
        canvas.transactionOpen = false;
    }
    if (PatcherLayerComponent *layer = canvas.getHideWhenDraggingLayer())
        for (int k = 0; k < layer->getNumChildComponents(); ++k)
            layer->getChildComponent(k)->setVisible(true);
    // The map is keyed by cord address; a stale entry could give its index to a later cord at the
    // same address. `laid` is left alone here.
    looseEndIndex.clear();
    reconnecting = replacing = continued = false;
    handleBox = nullptr;
    endSpacing = 0;
}

} // namespace vyl::editor
