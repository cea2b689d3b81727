/*
 * How a cord being connected ends: finished on the inlet or outlet the
 * mouse is near (once, or again from the same source with Shift), or
 * abandoned with its loose end springing back, or refused by the box it
 * was dropped on, which puts reconnected cords back and says why; and
 * the gesture's transaction closed either way.
 */
#include <optional>

#include "patcher_component.h"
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
#include "vyl/jpatchline.h"

namespace vyl::editor {

namespace {

// How long an abandoned cord's loose end takes to spring back, in ms.
constexpr double abandon_ms = 125.0, abandon_slow_ms = 2000.0;

bool shift_held()
{
    return juce::ModifierKeys::currentModifiers.isShiftDown();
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
        if (index >= 0 && box)
            formatting = jpatchline_getformatting(cord);
    }
    ~ContinuedSource()
    {
        if (formatting)
            object_free(formatting);
    }
    ContinuedSource(const ContinuedSource &) = delete;
    ContinuedSource &operator=(const ContinuedSource &) = delete;
};

} // namespace

void PatcherComponent::finishPendingLine(const juce::MouseEvent &e)
{
    selectionChangedByEditor = true;
    auto *target = dynamic_cast<BoxComponent *>(mouseNearComponent.getComponent());
    bool onIo = target && (mouseNearHit == HITTEST_INLET || mouseNearHit == HITTEST_OUTLET);
    t_object *controller = jpatcher_get_controller(patcher);
    bool droppedBack = onIo && replacingCords && cordEnd.getHandle() && target == draggedHandleBox.getComponent() &&
                       mouseNearIndex == draggedHandleIndex;
    if (droppedBack && transactionOpen) {
        // The cords went back where they came from: nothing to undo.
        jpatchercontroller_canceltransaction(controller, 0);
        transactionOpen = false;
    }
    std::optional<ContinuedSource> source;
    bool continuing = e.mods.isShiftDown() && !pendingLines.empty();
    if (continuing)
        source.emplace(pendingLines.front(), pendingFromOutlet);
    bool anyCompleted = onIo && completePendingCordsOn(target, droppedBack, !continuing);
    if (!onIo && refusingBox)
        refusePendingCords(canvasPointOf(e));
    if (!anyCompleted && transactionOpen)
        jpatchercontroller_renametransaction_localized(controller, gensym("removeline"));
    abandonPendingLine(false);
    if (source && source->box && source->index >= 0) {
        startConnecting(source->box, source->index, pendingFromOutlet);
        if (source->formatting && !pendingLines.empty())
            jpatchline_applyformatting(pendingLines.front(), source->formatting);
        continuedConnecting = true;
    }
}

bool PatcherComponent::completePendingCordsOn(BoxComponent *target, bool droppedBack, bool selectThem)
{
    t_object *controller = jpatcher_get_controller(patcher);
    bool anyCompleted = false;
    while (!pendingLines.empty()) {
        t_object *cord = pendingLines.front();
        t_atom_long index = mouseNearIndex;
        if (reconnectMode)
            index += looseEndIndexOf(cord) - draggedHandleIndex;
        if (selectThem)
            if (PatchlineComponent *c = patchlineComponentFromLine(cord))
                selectedPatchlines.addToSelection(c);
        pendingLines.erase(pendingLines.begin());
        // A cord put back where it was is no edit: it records nothing.
        auto inlet = static_cast<long>(index);
        anyCompleted |=
            (droppedBack ? jpatchline_completeconnection(cord, target->box, inlet)
                         : jpatchercontroller_completeconnection(controller, cord, target->box, inlet)) == 0;
    }
    return anyCompleted;
}

void PatcherComponent::refusePendingCords(t_pt at)
{
    // Nothing is made, the cords whose ends were dragged go back, and the
    // console says why.
    explainRefusal(at);
    if (transactionOpen && replacingCords) {
        jpatchercontroller_canceltransaction(jpatcher_get_controller(patcher), 1);
        transactionOpen = false;
    }
}

void PatcherComponent::explainRefusal(t_pt at)
{
    long index = refusingIndex;
    if (index < 0) {
        t_atom one;
        atom_setobj(&one, refusingBox);
        t_object *nearest = nullptr;
        jpatcher_nearestconnectableio(patcher, patcherView, nullptr, 0, !pendingFromOutlet, pendingFromOutlet, 1, &one,
                                      &nearest, &index, nullptr, at.x, at.y);
    }
    for (t_object *cord : pendingLines) {
        const t_atom_long n = index + (reconnectMode ? looseEndIndexOf(cord) - draggedHandleIndex : 0);
        auto *from = reinterpret_cast<t_jbox *>(pendingFromOutlet ? jpatchline_get_box1(cord) : refusingBox);
        auto *to = reinterpret_cast<t_jbox *>(pendingFromOutlet ? refusingBox : jpatchline_get_box2(cord));
        void *outlet = jbox_getoutlet(from, pendingFromOutlet ? jpatchline_get_outletnum(cord) : static_cast<long>(n));
        void *inlet = jbox_getinlet(to, pendingFromOutlet ? static_cast<long>(n) : jpatchline_get_inletnum(cord));
        if (outlet && inlet)
            outlet_docheck(static_cast<t_outlet *>(outlet), static_cast<t_object *>(inlet), 1); // posts the reason
    }
}

void PatcherComponent::abandonPendingLine(bool immediately)
{
    selectionChangedByEditor = true;
    bool hadCords = !pendingLines.empty();
    double ms = immediately ? 0.0 : shift_held() ? abandon_slow_ms : abandon_ms;
    std::vector<t_object *> cords;
    cords.swap(pendingLines);
    for (t_object *cord : cords)
        jpatchline_free_animated(cord, ms);
    for (auto k = listeners.size(); k-- > 0;)
        listeners[k]->mouseConnectEnd(this);
    if (transactionOpen) {
        t_object *controller = jpatcher_get_controller(patcher);
        if (hadCords && replacingCords && immediately)
            jpatchercontroller_canceltransaction(controller, 1);
        else
            jpatchercontroller_endtransaction(controller);
        transactionOpen = false;
    }
    if (PatcherLayerComponent *layer = hideWhenDraggingLayer.get())
        for (int k = 0; k < layer->getNumChildComponents(); ++k)
            layer->getChildComponent(k)->setVisible(true);
    pendingLooseEndIndex.clear();
    reconnectMode = replacingCords = continuedConnecting = false;
    draggedHandleBox = nullptr;
    pendingEndSpacing = 0;
}

} // namespace vyl::editor
