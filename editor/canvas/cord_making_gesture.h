/*
 * Making a cord: a press on an outlet (or inlet) starts a pending cord
 * whose loose end follows the pointer and lights the inlet (outlet) it
 * would take; the release (or, for a cord laid click by click, the click
 * on an inlet) connects it, Shift goes on connecting from the same end,
 * a box that takes none of the cords refuses them and says why, and
 * anything else abandons them with their loose end springing back.  A
 * cord's end moved with its handle becomes a reconnecting pending cord
 * here, each loose end spread by its index.  Main thread only.
 */
#ifndef VYL_EDITOR_CORD_MAKING_GESTURE_H
#define VYL_EDITOR_CORD_MAKING_GESTURE_H

#include <unordered_map>
#include <vector>

#include "box_component.h"
#include "canvas_gesture.h"
#include "vyl/jgeometry.h"

namespace vyl::editor {

class PatcherComponent;

class CordMakingGesture : public CanvasGesture {
public:
    explicit CordMakingGesture(PatcherComponent &canvas) : canvas(canvas) {}

    /* A press on the empty canvas while cords are pending: their loose
       end loses its last bend (Option, laid cords), ends on the inlet or
       outlet under it, takes a bend, or the cords are abandoned. */
    bool claimPress(const juce::MouseEvent &e, long mods) override;
    /* The pending cords follow the pointer. */
    void dragStep(const juce::MouseEvent &e) override;
    bool isActive() const override
    {
        return !cords.empty();
    }
    /* A press on a box while cords are pending: they end on its inlet
       (outlet), take a bend there, or are abandoned. */
    void pressOnBox(const juce::MouseEvent &e, bool abandonAtOnce);
    /* Whether a release ends the cords (a dragged cord), rather than
       leaving them to the next click (a laid or continued one). */
    bool releaseEnds(long mods) const;

    /* A pending cord from the box's outlet (inlet) `index`, null when it
       cannot be made.  Whether cords are laid click by click stays as set. */
    t_object *start(t_object *box, t_atom_long index, bool fromOutlet);
    /* A cord made elsewhere joins the pending cords. */
    void adopt(t_object *cord)
    {
        cords.push_back(cord);
    }
    /* The loose ends go to the canvas point. */
    void follow(t_pt p);
    /* The first pending cord takes a bend at the canvas point. */
    void addBend(t_pt p);
    /* Ends every cord on the inlet (outlet) the pointer is near, or
       refuses or abandons them. */
    void finish(const juce::MouseEvent &e);
    /* The loose ends spring back (at once: without animation, and a
       reconnection's removed cords come back). */
    void abandon(bool immediately);
    /* Posts why the refusing box takes none of the pending cords. */
    void explainRefusal(t_pt at);
    /* The inlet (outlet) the loose end would take at the canvas point, as
       the canvas's mouse-near state. */
    void highlightAt(double x, double y);
    /* Whether every pending cord may end on inlet (outlet) `index` of the
       box, each spread by its loose-end index when reconnecting. */
    bool canEndOn(t_object *box, t_atom_long index) const;

    /* The cords whose ends the handle of `handleBox`'s `handleIndex` moves
       become pending cords; `replacing`: they replace the old ones. */
    void beginReconnect(BoxComponent *handleBox, t_atom_long handleIndex, bool replacing);
    /* The index a reconnected cord's loose end had on the cord it replaces. */
    void setLooseEndIndex(t_object *cord, t_atom_long index)
    {
        looseEndIndex[cord] = index;
    }
    t_atom_long looseEndIndexOf(t_object *cord) const;

    const std::vector<t_object *> &getCords() const
    {
        return cords;
    }
    bool isLaid() const
    {
        return laid;
    }
    void setLaid(bool on)
    {
        laid = on;
    }
    bool isReconnecting() const
    {
        return reconnecting;
    }
    t_atom_long getHandleIndex() const
    {
        return handleIndex;
    }

private:
    void insertBend(t_object *cord, t_pt p);
    bool completeOn(BoxComponent *target, bool droppedBack, bool selectThem);
    void refuse(t_pt at);
    /* The index a cord's loose end takes when the handle's end goes to `index`. */
    t_atom_long spreadIndex(t_object *cord, t_atom_long index) const;
    t_object *boxUnderLooseEnd(double x, double y, long &part, long &extra);
    void highlightOnBox(t_object *under, long part, long extra, const struct LooseEndSearch &search, double x,
                        double y);
    std::vector<t_atom> boxesNearLooseEnd(const LooseEndSearch &search, double x, double y);

    PatcherComponent &canvas;
    std::vector<t_object *> cords;
    bool fromOutlet = false;
    bool laid = false;         // click by click, each click a bend
    bool reconnecting = false; // ends of existing cords, moved by a handle
    bool replacing = false;    // ... which the new cords replace
    bool continued = false;    // Shift went on connecting from the last source
    juce::Component::SafePointer<BoxComponent> handleBox;
    t_atom_long handleIndex = 0;
    double endSpacing = 0;
    std::unordered_map<t_object *, t_atom_long> looseEndIndex;
    // The box under the loose end that refuses the pending cords, and the
    // inlet (outlet) under the pointer (-1 on its body): a drop there
    // makes nothing and says why.
    t_object *refusingBox = nullptr;
    long refusingIndex = -1;
};

} // namespace vyl::editor

#endif
