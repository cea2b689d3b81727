/*
 * The mouse on boxes, as the canvas hands it on: a press, its drags and
 * its release go to the box's object, the pending cords or the box's own
 * press gesture; hovering over boxes and their inspector button; double
 * clicks in groups; the keys and focus a box passes on; and how clicks
 * select boxes with their groups.
 */
#include "mouse_modifiers.h"
#include "hit_parts.h"
#include "patcher_component.h"
#include "post_circular_menu.h"
#include "cord_splicing.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jboxgroup.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatcher_kinds.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/memory.h"
#include "vyl/registration.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/modifierkeys.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jpatcher.h"
#include "vyl/patcherview.h"
#include "vyl/preferences.h"

namespace vyl::editor {

// Here and in the other handlers, true hands the event to the box's object and false keeps it with
// the canvas. An unselected box under auto-lock answers as if the patcher were locked.
bool PatcherComponent::mouseEnter(const juce::MouseEvent &, BoxComponent *box)
{
    if (getLocked() || (getAutoLockUnselected(box) && !box->isSelected()))
        return true;
    // Counting down keeps the index valid when a listener removes itself during its own call.
    if (!insideMouseDown)
        for (auto k = listeners.size(); k-- > 0;)
            listeners[k]->mouseEnterBox(this);
    return false;
}

bool PatcherComponent::mouseMove(const juce::MouseEvent &e, BoxComponent *box)
{
    if (insideMouseDown)
        return getLocked();
    // Between clicks the pending cords trail the pointer, and all hover work on the box is
    // skipped.
    if (gestures.cordMaking.isActive()) {
        gestures.cordMaking.follow(canvasPointOf(e));
        return false;
    }
    if (getLocked())
        return true;
    t_atom_long segment = 0;
    PatchlineComponent *cord = getPatchLineForMouseEvent(e, &segment);
    t_pt p = canvasPointOf(e);
    long code = HITTEST_NONE, index = 0;
    jbox_hittest(reinterpret_cast<t_jbox *>(box->box), patcherView, modifiers_of(e), &code, &index, p.x, p.y);
    auto hit = static_cast<t_hittestresult>(code);
    juce::Component *near = hit == HITTEST_NONE ? nullptr : box;
    // A cord lying over the box wins the hover, except over an inlet or outlet, which stays
    // reachable. The index then means the cord's segment, no longer the number from the box's hit
    // test.
    if (cord && !is_inlet_or_outlet(hit)) {
        hit = HITTEST_LINE;
        near = cord;
        index = static_cast<long>(segment);
    }
    if (hit != HITTEST_LINE)
        updateInspectorButton(e, box, hit);
    t_object *object = jbox_get_object(box->box);
    bool toObject = getAutoLockUnselected(box) && object && zgetfn(object, gensym("mousemove")) && is_body(hit);
    updateMouseNearParameters(hit, near, index);
    return toObject;
}

void PatcherComponent::updateInspectorButton(const juce::MouseEvent &e, BoxComponent *box, t_hittestresult hit)
{
    static t_symbol *const newobj = gensym("newobj"), *const dragtarget = gensym("dragtarget");
    auto wanted = [&] {
        if (getPresentation())
            return false;
        // A newobj box qualifies by class alone; other boxes need a dragtarget method that answers
        // non-zero.
        t_object *b = box->box;
        bool objectBox = object_classname(b) == newobj;
        if (!objectBox && !(zgetfn(b, dragtarget) && object_method(b, dragtarget)))
            return false;
        long mods = modifiers_of(e);
        return !(objectBox && gestures.textEdit.getBox() == box) && is_body(hit) &&
               !held(mods, MODIFIER_SHIFT | MODIFIER_OPTION | MODIFIER_COMMAND) &&
               PostCircularMenu::isPointOverButton(box, e) && selectedBoxes.getNumSelected() < 2 &&
               !jpatcher_is_quop_patcher(patcher);
    };
    if (!wanted()) {
        freeInspectorButtonIfSafe();
        return;
    }
    // The button is kept while the pointer stays on one box and rebuilt only when the box changes,
    // so repeated moves merely refresh its bounds.
    if (!inspectorButton || inspectorButton->getBoxComponent() != box) {
        inspectorButton = std::make_unique<InspectorButtonComponent>(box);
        toolsLayer->addAndMakeVisible(inspectorButton.get());
    }
    inspectorButton->updateComponentBounds();
}

// Resetting an empty pointer does nothing, so callers need not test for a button first.
void PatcherComponent::freeInspectorButtonIfSafe()
{
    inspectorButton.reset();
}

void PatcherComponent::showCircleMenuFor(BoxComponent *box)
{
    PostCircularMenu::show(box, this);
    freeInspectorButtonIfSafe();
    juce::MouseInputSource mouse = juce::Desktop::getInstance().getMainMouseSource();
    // With the button gone, the fake move makes JUCE work out afresh what lies under the pointer.
    // It is skipped during a drag so as not to disturb it.
    if (!mouse.isDragging())
        mouse.triggerFakeMove();
}

// Starts a press and settles who owns it: the object, the pending cords or the box gesture. Later
// drags and the release follow that choice through the unlocked interaction flag and the gestures'
// active state.
bool PatcherComponent::mouseDown(const juce::MouseEvent &e, BoxComponent *box, t_hittestresult hit, t_atom_long index,
                                 bool allowEditOnClick, bool wantsInteraction)
{
    // A second press during one already under way starts nothing, so the first keeps its recorded
    // point, hit and gesture.
    if (insideMouseDown)
        return getLocked() || getAutoLockUnselected(box);
    juce::Component::SafePointer<BoxComponent> alive(box);
    beginMouseDown(e, box);
    lockedAtMouseDown = getLocked();
    tellView("startdrag");
    mouseDownPoint = worldPointOf(e);
    contextClickToggle = false;
    // The object is asked before text editing ends, while the box is certain to exist; the step
    // after it can delete the box.
    bool toObject = gestures.boxPress.passesToObject(e, box, hit, wantsInteraction);
    if (toObject)
        setUnlockedInteraction(true);
    gestures.textEdit.endOnPress(hit);
    // Ending the edit may have destroyed the box, and from here on the raw pointer would dangle.
    if (!alive)
        return false;
    if (toObject)
        return true;
    // Kept for the release, which tests where the press landed, not where the pointer ends up.
    mouseDownHit = hit;
    mouseDownIndex = index;
    freeInspectorButtonIfSafe();
    // Pending cords take the press; otherwise the box's own press has it.
    if (gestures.cordMaking.isActive())
        gestures.cordMaking.pressOnBox(e, held(modifiers_of(e), MODIFIER_COMMAND) || box == currentUseBox.getComponent());
    else
        gestures.boxPress.press(e, box, allowEditOnClick);
    lastMousePoint = mouseDownPoint;
    mouseHistory.clear();
    addMousePositionToHistory(e);
    return false;
}

bool PatcherComponent::mouseDrag(const juce::MouseEvent &e, BoxComponent *box)
{
    // While a modal component is open, drags neither move anything nor reach the object.
    if (juce::Component::getCurrentlyModalComponent())
        return false;
    if (!insideMouseDownForEvent(e))
        return getLocked() || getAutoLockUnselected(box);
    if (unlockedInteraction())
        return true;
    // Scrolling comes before the point is read, so the world point reflects the view after any
    // scroll.
    gestures.scroll.scrollPastEdges(e);
    juce::Point<int> w = worldPointOf(e);
    // Points are whole numbers, so a drag event that again lands on, say, (120, 80) takes no step
    // and adds no history entry.
    if (w == lastMousePoint)
        return false;
    if (gestures.cordMaking.isActive())
        gestures.cordMaking.dragStep(e);
    else if (gestures.segmentDrag.isActive())
        gestures.segmentDrag.dragStep(e);
    else
        gestures.boxPress.dragStep(e, box);
    lastMousePoint = w;
    addMousePositionToHistory(e);
    return false;
}

// Ends what mouseDown began: hands the object its release, finishes cords or the box gesture, then
// sends the enddrag that pairs with startdrag.
bool PatcherComponent::mouseUp(const juce::MouseEvent &e, BoxComponent *)
{
    if (!insideMouseDownForEvent(e))
        return getLocked();
    long mods = modifiers_of(e);
    bool toObject = false;
    if (unlockedInteraction()) {
        setUnlockedInteraction(false);
        toObject = true;
    }
    // Read before finish() can change it, because the later tests need to know whether this
    // release belonged to cords.
    bool cordsWerePending = gestures.cordMaking.isActive();
    // Only a real drag can finish cords on release. After a plain click they stay pending, so the
    // next press can place them.
    if (cordsWerePending && !e.mouseWasClicked() && gestures.cordMaking.releaseEnds(0))
        gestures.cordMaking.finish(e);
    bool setToggle = false;
    bool contextRelease =
        is_context_click(mods) && !held(mods, MODIFIER_OPTION) && is_body(mouseDownHit) && !cordsWerePending;
    if (!toObject && !cordsWerePending)
        gestures.boxPress.release(e, mods);
    if (contextRelease && contextClickToggle) {
        contextClickToggle = false;
    } else {
        setToggle = contextRelease;
        gestures.boxPress.end(cordsWerePending);
    }
    tellView("enddrag");
    endMouseDown();
    // Set last, through a local, so that neither end() nor endMouseDown() runs with the new value;
    // the next press clears it.
    if (setToggle)
        contextClickToggle = true;
    return toObject;
}

bool PatcherComponent::mouseDoubleClick(const juce::MouseEvent &e, BoxComponent *box)
{
    if (e.source.getType() != juce::MouseInputSource::InputSourceType::mouse)
        return getLocked();
    long mods = modifiers_of(e);
    if (!getLocked() && !held(mods, MODIFIER_COMMAND)) {
        // Double clicking a grouped box selects it alone and remembers it, which handleBoxGroup
        // later reads to keep the group from being selected whole.
        if (jboxgroup_boxisgrouped(box->box)) {
            selectedBoxes.deselectAll();
            selectedBoxes.addToSelection(box);
            groupIndividualBox = box;
            return false;
        }
        groupIndividualBox = nullptr;
    }
    return getLocked() || (getAutoLockUnselected(nullptr) && box->boxWantsDoubleClick()) ||
           held(mods, MODIFIER_COMMAND) || box == currentUseBox.getComponent();
}

bool PatcherComponent::mouseExit(const juce::MouseEvent &e, BoxComponent *box)
{
    if (insideMouseDown)
        return getLocked();
    if (e.source.canHover()) {
        // The listeners must hear of the exit before the update below resets the near hit they are
        // chosen by.
        if (mouseNearHit == HITTEST_OUTLET || mouseNearHit == HITTEST_INLET)
            for (auto k = listeners.size(); k-- > 0;)
                mouseNearHit == HITTEST_OUTLET ? listeners[k]->mouseExitOutletArea(this)
                                               : listeners[k]->mouseExitInletArea(this);
        updateMouseNearParameters(HITTEST_NONE);
    }
    if (!unlockedInteraction() && !getAutoLockUnselected(box) && !getLocked()) {
        box->setMouseCursor(juce::MouseCursor::NormalCursor);
        return false;
    }
    return true;
}

bool PatcherComponent::keyPressed(const juce::KeyPress &, BoxComponent *box)
{
    static t_symbol *const ismappingenabled = gensym("ismappingenabled");
    // While the view has mapping enabled, keys stay with the canvas, even in a locked patcher.
    if (patcherView && object_attr_getchar(patcherView, ismappingenabled))
        return false;
    return unlockedInteraction() || getLocked() || (getAutoLockUnselected(box) && !box->isSelected());
}

bool PatcherComponent::sendKeyMessageToObject(BoxComponent *box, const juce::KeyPress &key, t_symbol *selector)
{
    return sendKeyMessageToObject(jbox_get_object(box->box), key, selector);
}

bool PatcherComponent::sendKeyMessageToObject(t_object *object, const juce::KeyPress &key, t_symbol *selector)
{
    // With no object or no such method the answer is false, and neither notification is sent, so
    // begin and end stay paired.
    method fn = object ? zgetfn(object, selector) : nullptr;
    if (!fn)
        return false;
    SystemKey k = system_key_of(key);
    if (patcherView)
        object_notify(patcherView, gensym("keymessage_begin"), object);
    void *answer = native::call_as<void *>(fn, static_cast<void *>(object), static_cast<void *>(patcherView), k.code,
                                           k.modifiers, k.character);
    if (patcherView)
        object_notify(patcherView, gensym("keymessage_end"), object);
    // The method's result is read as a pointer; anything but null means the object used the key.
    return answer != nullptr;
}

bool PatcherComponent::focusGained(FocusChangeType, BoxComponent *box)
{
    return unlockedInteraction() || getLocked() || (getAutoLockUnselected(box) && !box->isSelected());
}

// Climbs the whole parent chain and keeps the last match. For A inside B inside C it returns C,
// and with no outer patcher it returns this one.
PatcherComponent *PatcherComponent::getTopLevelPatcherComponent()
{
    PatcherComponent *top = this;
    for (juce::Component *c = getParentComponent(); c; c = c->getParentComponent())
        if (auto *outer = dynamic_cast<PatcherComponent *>(c))
            top = outer;
    return top;
}

// Selects the box's group, or appends it to the list if one is given, leaving the selection alone.
// False means the box has no group and the caller must handle it singly.
bool PatcherComponent::handleBoxGroup(BoxComponent *box, juce::Array<SelectableComponent *> *list)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (jboxgroup_boxes_forbox(box->box, &count, &atoms) != 0 || count == 0) {
        // The atoms belong to this method, so they are freed even when the lookup fails or finds
        // nothing.
        if (atoms)
            sysmem_freeptr(atoms);
        return false;
    }
    juce::Array<SelectableComponent *> group;
    bool individual = false;
    for (long k = 0; k < count; ++k) {
        BoxComponent *member = boxComponentFromBox(static_cast<t_object *>(atom_getobj(atoms + k)));
        // Skipping null members matters twice: they can't be selected, and a null would equal an
        // empty groupIndividualBox and wrongly shrink the group to one box.
        if (member) {
            group.add(member);
            individual |= member == groupIndividualBox;
        }
    }
    sysmem_freeptr(atoms);
    // Once a member has been singled out, clicks stay individual within that group. With A, B and
    // C grouped and B singled out, clicking C yields only C and remembers it; clicking into
    // another group forgets it and takes that group whole.
    if (individual) {
        groupIndividualBox = box;
        group.clearQuick();
        group.add(box);
    } else {
        groupIndividualBox = nullptr;
    }
    if (list)
        list->addArray(group);
    else
        selectedBoxes.setSelectedComponents(group);
    return true;
}

} // namespace vyl::editor
