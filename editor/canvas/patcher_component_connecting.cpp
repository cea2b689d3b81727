/*
 * Cords on the canvas as the mouse makes and edits them: a pending cord
 * started from an outlet or inlet with its loose end under the mouse, the
 * loose ends followed (spread by index when several are reconnected at
 * once), a click on a cord (select, add, remove a bend, begin a segment
 * drag).
 */
#include "mouse_modifiers.h"
#include "patcher_component.h"
#include "patchline_handle_component.h"
#include "vyl/attr_args.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/jpatchline.h"
#include "vyl/typedcall.h"

namespace vyl::editor {

namespace {

constexpr double default_straight_threshold = 6.0;
// Used when neither row of ports gives a non-zero distance, so that several loose ends still
// spread apart instead of falling on one point.
constexpr double default_end_spacing = 40.0;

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
    // A placement that cannot be read gives 0 as well, which the caller takes as "no spacing here"
    // and moves on to its next choice.
    if (jbox_ioplacement(jb, view, 0, &a, &extra, outlets) != KERNEL_ERR_NONE ||
        jbox_ioplacement(jb, view, 1, &b, &extra, outlets) != KERNEL_ERR_NONE)
        return 0;
    return b.x - a.x;
}

} // namespace

// Makes a cord with one end attached and adds it to the pending ones. The arguments are the
// patcher, then box and index of the outlet end, then box and index of the inlet end; the loose
// end gets a null box and -1. Returns null when no cord could be made.
t_object *PatcherComponent::startConnecting(t_object *box, t_atom_long index, bool fromOutlet)
{
    static t_symbol *const nobox = gensym("nobox"), *const jpatchline = gensym("jpatchline");
    t_atom args[5];
    atom_setobj(args, patcher);
    atom_setobj(args + 1, fromOutlet ? box : nullptr);
    atom_setlong(args + 2, fromOutlet ? index : -1);
    atom_setobj(args + 3, fromOutlet ? nullptr : box);
    atom_setlong(args + 4, fromOutlet ? -1 : index);
    auto *cord = static_cast<t_object *>(object_new_typed(nobox, jpatchline, 5, args));
    // Must be set before the endpoint calls below: they read it to pick the loose end, -1 for a
    // cord begun at an outlet and 0 for one begun at an inlet.
    pendingFromOutlet = fromOutlet;
    if (!cord)
        return nullptr;
    pendingLines.push_back(cord);
    // Going backwards lets a listener remove itself during the call without shifting those still
    // to be told.
    for (auto k = listeners.size(); k-- > 0;)
        listeners[k]->mouseConnectBegin(this);
    jpatchline_set_straightthresh(cord, default_straight_threshold);
    juce::Point<int> w = layerContainer.getLocalPoint(nullptr, juce::Desktop::getMousePosition());
    t_pt p = {0, 0};
    zoomController.worldToCanvas(w.x, w.y, p.x, p.y);
    // The insert comes first, because the update then moves the point at that same index.
    insertPendingLineEndpoint(cord, p);
    updatePendingLinesEndpoint(p);
    return cord;
}

t_atom_long PatcherComponent::looseEndIndexOf(t_object *line) const
{
    auto found = pendingLooseEndIndex.find(line);
    return found == pendingLooseEndIndex.end() ? 0 : found->second;
}

void PatcherComponent::insertPendingLineEndpoint(t_object *line, t_pt p)
{
    if (line)
        jpatchline_insertsegment(line, pendingFromOutlet ? -1 : 0, p.x, p.y);
}

void PatcherComponent::updatePendingLinesEndpoint(t_pt p)
{
    if (pendingLines.empty())
        return;
    static t_symbol *const straighten = gensym("straighten");
    for (t_object *cord : pendingLines) {
        auto *nearBox = dynamic_cast<BoxComponent *>(mouseNearComponent.getComponent());
        t_object *spacingBox = nearBox ? nearBox->box : draggedHandleBox ? draggedHandleBox->box : nullptr;
        // With no box near the mouse and no dragged handle's box, the spacing found by an earlier
        // move stays in force.
        if (spacingBox) {
            double inlets = pendingFromOutlet ? io_spacing(spacingBox, patcherView, false) : 0;
            double outlets = inlets == 0 ? io_spacing(spacingBox, patcherView, true) : 0;
            pendingEndSpacing = inlets != 0 ? inlets : outlets != 0 ? outlets : default_end_spacing;
        }
        // Each cord keeps its distance from the dragged handle: with handle index 1, spacing 20
        // and a cord at index 3, its end lies (3 - 1) * 20 = 40 to the right of the mouse.
        double dx = reconnectMode ? double(looseEndIndexOf(cord) - draggedHandleIndex) * pendingEndSpacing : 0;
        jpatchline_setmidpoint(cord, pendingFromOutlet ? -1 : 0, p.x + dx, p.y);
        if (replacingCords)
            object_method_long(cord, straighten, 1, nullptr);
    }
    updateHighlightedInletOrOutlet(p.x, p.y);
}

void PatcherComponent::handleClickOnPatchline(const juce::MouseEvent &e, PatchlineComponent *cord, t_atom_long segment)
{
    if (!cord)
        return;
    long mods = modifiers_of(e);
    mouseDownHit = HITTEST_LINE;
    mouseDownIndex = segment;
    mouseDownMods = mods;
    mouseDownComponent = cord;
    for (auto k = listeners.size(); k-- > 0;)
        listeners[k]->mouseDownOverLine(this);
    t_object *controller = jpatcher_get_controller(patcher);
    // Segment n starts at bend n - 1, so a click on segment 2 passes 1. Segment 0 has no bend
    // before it, and a Command-click there goes on to the selection rules below.
    if (held(mods, MODIFIER_COMMAND) && segment >= 1) {
        jpatchercontroller_removesegment(controller, cord->line, static_cast<long>(segment - 1));
        return;
    }
    bool contextual = is_context_click(mods) || e.mods.isPopupMenu();
    if (held(mods, MODIFIER_SHIFT)) {
        if (!cord->isSelected()) {
            selectedPatchlines.addToSelection(cord);
            lineAddedByClick = true;
        }
        if (!(contextual && selectedPatchlines.getNumSelected() > 0))
            return;
    } else {
        // A cord that is already selected leaves the selection as it is, so a context click on it
        // still applies to the whole selection.
        if (!cord->isSelected()) {
            selectedPatchlines.deselectAll();
            selectedBoxes.deselectAll();
            groupIndividualBox = nullptr;
            selectedPatchlines.addToSelection(cord);
        }
        if (!contextual) {
            segmentDrag.begin(cord, segment);
            return;
        }
    }
    contextClickToggle = !contextClickToggle;
}

} // namespace vyl::editor
