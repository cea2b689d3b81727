/*
 * The mouse on boxes, as the canvas decides it: which presses, drags and
 * releases go to a box's object and which the editor keeps (to select,
 * move, size, connect or edit), how clicks select boxes and their groups,
 * when a click begins editing a box's text, and the one box of a window
 * whose text is being edited.
 */
#include "mouse_modifiers.h"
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

namespace {

bool is_body(t_hittestresult hit)
{
    return hit == HITTEST_FRAME || hit == HITTEST_CONTENT;
}

bool is_inlet_or_outlet(t_hittestresult hit)
{
    return hit == HITTEST_INLET || hit == HITTEST_OUTLET;
}

} // namespace

bool PatcherComponent::mouseEnter(const juce::MouseEvent &, BoxComponent *box)
{
    if (getLocked() || (getAutoLockUnselected(box) && !box->isSelected()))
        return true;
    if (!insideMouseDown)
        for (auto k = listeners.size(); k-- > 0;)
            listeners[k]->mouseEnterBox(this);
    return false;
}

bool PatcherComponent::mouseMove(const juce::MouseEvent &e, BoxComponent *box)
{
    if (insideMouseDown)
        return getLocked();
    if (hasPendingLines()) {
        updatePendingLinesEndpoint(canvasPointOf(e));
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
        t_object *b = box->box;
        bool objectBox = object_classname(b) == newobj;
        if (!objectBox && !(zgetfn(b, dragtarget) && object_method(b, dragtarget)))
            return false;
        long mods = modifiers_of(e);
        return !(objectBox && editBox == box) && is_body(hit) &&
               !held(mods, MODIFIER_SHIFT | MODIFIER_OPTION | MODIFIER_COMMAND) &&
               PostCircularMenu::isPointOverButton(box, e) && selectedBoxes.getNumSelected() < 2 &&
               !jpatcher_is_quop_patcher(patcher);
    };
    if (!wanted()) {
        freeInspectorButtonIfSafe();
        return;
    }
    if (!inspectorButton || inspectorButton->getBoxComponent() != box) {
        inspectorButton = std::make_unique<InspectorButtonComponent>(box);
        toolsLayer->addAndMakeVisible(inspectorButton.get());
    }
    inspectorButton->updateComponentBounds();
}

void PatcherComponent::freeInspectorButtonIfSafe()
{
    inspectorButton.reset();
}

void PatcherComponent::showCircleMenuFor(BoxComponent *box)
{
    PostCircularMenu::show(box, this);
    freeInspectorButtonIfSafe();
    juce::MouseInputSource mouse = juce::Desktop::getInstance().getMainMouseSource();
    if (!mouse.isDragging())
        mouse.triggerFakeMove();
}

bool PatcherComponent::passPressToObject(const juce::MouseEvent &e, BoxComponent *box, t_hittestresult hit,
                                         bool wantsInteraction)
{
    if (getLocked())
        return true;
    if (hit == HITTEST_SIZER || hasPendingLines())
        return false;
    long mods = modifiers_of(e);
    if (getPatchLineForMouseEvent(e, nullptr))
        return false;
    if (!jbox_get_ignoreclick(box->box) && (held(mods, MODIFIER_COMMAND) || wantsInteraction))
        return true;
    if (hit == HITTEST_INLET || hit == HITTEST_OUTLET || hit == HITTEST_FRAME)
        return false;
    if (box == currentUseBox.getComponent())
        return true;
    if (hit == HITTEST_CONTENT && getAutoLockUnselected(box)) {
        static t_symbol *const operateselected = gensym("operateselected");
        bool operates = patcherView && object_attr_getlong(patcherView, operateselected) != 0;
        if ((!operates && box->isSelected()) || held(mods, MODIFIER_SHIFT))
            return false;
        return !held(mods, MODIFIER_OPTION);
    }
    return false;
}

bool PatcherComponent::mouseDown(const juce::MouseEvent &e, BoxComponent *box, t_hittestresult hit, t_atom_long index,
                                 bool allowEditOnClick, bool wantsInteraction)
{
    if (insideMouseDown)
        return getLocked() || getAutoLockUnselected(box);
    juce::Component::SafePointer<BoxComponent> alive(box);
    beginMouseDown(e, box);
    lockedAtMouseDown = getLocked();
    tellView("startdrag");
    mouseDownPoint = worldPointOf(e);
    contextClickToggle = false;
    bool toObject = passPressToObject(e, box, hit, wantsInteraction);
    if (toObject)
        setUnlockedInteraction(true);
    PatcherComponent *top = getTopLevelPatcherComponent();
    if (PatcherComponent *editing = top->editCanvas.getComponent())
        if (BoxComponent *edited = editing->editBox; edited && hit != HITTEST_SIZER)
            edited->endEdit();
    if (!alive)
        return false;
    if (toObject)
        return true;
    mouseDownHit = hit;
    mouseDownIndex = index;
    freeInspectorButtonIfSafe();
    if (!hasPendingLines()) {
        if (!patchlineLayer.isVisible() && is_inlet_or_outlet(hit))
            hit = mouseDownHit = HITTEST_CONTENT;
        t_atom_long segment = 0;
        PatchlineComponent *cord =
            is_inlet_or_outlet(hit) || hit == HITTEST_SIZER ? nullptr : getPatchLineForMouseEvent(e, &segment);
        if (cord) {
            handleClickOnPatchline(e, cord, segment);
        } else {
            BoxComponent *target = box;
            if (editBox == box && hit != HITTEST_SIZER && hit != HITTEST_OUTLET) {
                target = endEditBox();
            } else if (editBox) {
                endEditBox();
            }
            if (target && alive)
                selectOnPress(e, target, allowEditOnClick);
        }
    } else {
        endPendingLinesOnBox(e, box);
    }
    lastMousePoint = mouseDownPoint;
    mouseHistory.clear();
    addMousePositionToHistory(e);
    return false;
}

void PatcherComponent::selectOnPress(const juce::MouseEvent &e, BoxComponent *box, bool allowEditOnClick)
{
    t_hittestresult hit = mouseDownHit;
    t_atom_long index = mouseDownIndex;
    updateMouseNearParameters(hit, box, index);
    long mods = modifiers_of(e);
    mouseDownMods = mods;
    duplicatedInDrag = false;
    bool contextual = is_context_click(mods);
    if (hit == HITTEST_OUTLET || (hit == HITTEST_INLET && !contextual)) {
        selectedBoxes.deselectAll();
        groupIndividualBox = nullptr;
        selectedPatchlines.deselectAll();
        segmentedCordMode = (preferences_getlong("segpatchcords") != 0) != held(mods, MODIFIER_SHIFT);
        startConnecting(box->box, index, hit == HITTEST_OUTLET);
        return;
    }
    if (hit == HITTEST_INLET && jpatcher_is_box_namespace(patcher)) {
        juce::Component::SafePointer<BoxComponent> alive(box);
        box->showInletMenu(index, 0);
        if (!alive)
            return;
        return;
    }
    if (hit != HITTEST_NONE)
        for (auto k = listeners.size(); k-- > 0;)
            listeners[k]->mouseDownOverBox(this);
    if (!is_body(hit))
        return;
    if (held(mods, MODIFIER_SHIFT) && !held(mods, MODIFIER_OPTION)) {
        if (!box->isSelected()) {
            juce::Array<SelectableComponent *> wanted(selectedBoxes.getItemArray());
            juce::Array<SelectableComponent *> group;
            if (handleBoxGroup(box, &group))
                wanted.addArray(group);
            else
                wanted.add(box);
            selectedBoxes.setSelectedComponents(wanted);
            addedByShiftClick = true;
        }
        return;
    }
    bool wasSelected = box->isSelected();
    if ((!wasSelected || e.getNumberOfClicks() == 3) && !handleBoxGroup(box, nullptr)) {
        selectedPatchlines.deselectAll();
        selectedBoxes.deselectAll();
        groupIndividualBox = nullptr;
        selectedBoxes.addToSelection(box);
    }
    bool grouped = jboxgroup_boxisgrouped(box->box) != 0;
    editOnMouseUp = (wasSelected || preferences_getlong("selecttextonclick_patching") != 0) && box->canEdit() &&
                    allowEditOnClick && !held(mods, keyboard_modifiers) && (!grouped || groupIndividualBox) &&
                    (e.getNumberOfClicks() == 1 || !getAutoLockUnselected(nullptr) || !box->boxWantsDoubleClick());
}

void PatcherComponent::endPendingLinesOnBox(const juce::MouseEvent &e, BoxComponent *box)
{
    long mods = modifiers_of(e);
    if (held(mods, MODIFIER_COMMAND) || box == currentUseBox.getComponent()) {
        abandonPendingLine(true);
        return;
    }
    updatePendingLinesEndpoint(canvasPointOf(e));
    bool nearIo = dynamic_cast<BoxComponent *>(mouseNearComponent.getComponent()) && is_inlet_or_outlet(mouseNearHit);
    if (nearIo)
        finishPendingLine(e);
    else if (segmentedCordMode)
        insertPendingLineEndpoint(pendingLines.front(), canvasPointOf(e));
    else
        abandonPendingLine(false);
}

bool PatcherComponent::mouseDrag(const juce::MouseEvent &e, BoxComponent *box)
{
    if (juce::Component::getCurrentlyModalComponent())
        return false;
    if (!insideMouseDownForEvent(e))
        return getLocked() || getAutoLockUnselected(box);
    if (unlockedInteraction())
        return true;
    scroll.scrollPastEdges(e);
    juce::Point<int> w = worldPointOf(e);
    if (w == lastMousePoint)
        return false;
    juce::Point<double> d = canvasDistanceFromPress(e);
    if (hasPendingLines())
        updatePendingLinesEndpoint(canvasPointOf(e));
    else if (segmentDrag.isActive())
        segmentDrag.drag(e);
    else if (is_body(mouseDownHit)) {
        t_object *controller = jpatcher_get_controller(patcher);
        if (held(mouseDownMods, MODIFIER_OPTION) && !duplicatedInDrag) {
            duplicatedInDrag = duplicateDone = true;
            if (!transactionOpen) {
                jpatchercontroller_begintransaction_command(controller, gensym("dup"));
                transactionOpen = true;
            }
            // The copies land on their boxes; the next Duplicate repeats this drag.
            lastDuplicateRect.width = lastDuplicateRect.height = 0;
            long kept = jpatchercontroller_disableoffset(controller, 1);
            if (patcherView)
                object_method(patcherView, gensym("dup"));
            jpatchercontroller_disableoffset(controller, kept);
        } else if (!boxMove.isMoving() && !transactionOpen && box && boxselectcount() == 1 &&
                   held(mouseDownMods, MODIFIER_SHIFT)) {
            extractAtFirstStep(box->box);
        }
        if (!boxMove.isMoving())
            boxMove.beginMoveSelectedBoxes(true);
        boxMove.moveBoxes(d.x, d.y);
        splice.dragStep();
    } else if (mouseDownHit == HITTEST_SIZER) {
        if (!boxMove.isSizing()) {
            if (editBox)
                boxMove.beginSizeBoxes(editBox, true, static_cast<SizingMode>(mouseDownIndex));
            else
                boxMove.beginSizeSelectedBoxes(true, static_cast<SizingMode>(mouseDownIndex));
        }
        boxMove.sizeBoxes(d.x, d.y);
    }
    lastMousePoint = w;
    addMousePositionToHistory(e);
    return false;
}

bool PatcherComponent::mouseUp(const juce::MouseEvent &e, BoxComponent *box)
{
    if (!insideMouseDownForEvent(e))
        return getLocked();
    long mods = modifiers_of(e);
    bool toObject = false;
    if (unlockedInteraction()) {
        setUnlockedInteraction(false);
        toObject = true;
    }
    bool cordsWerePending = hasPendingLines();
    if (cordsWerePending && !e.mouseWasClicked() && !(segmentedCordMode || continuedConnecting))
        finishPendingLine(e);
    bool setToggle = false;
    bool contextRelease =
        is_context_click(mods) && !held(mods, MODIFIER_OPTION) && is_body(mouseDownHit) && !cordsWerePending;
    if (!toObject && !cordsWerePending) {
        BoxComponent *pressed = dynamic_cast<BoxComponent *>(mouseDownComponent.getComponent());
        bool still =
            !boxMove.isMoving() && !boxMove.isSizing() && !duplicatedInDrag && !lockedAtMouseDown && !getLocked();
        if (pressed && is_body(mouseDownHit) && still && !e.mouseWasDraggedSinceMouseDown()) {
            if (held(mods, MODIFIER_SHIFT)) {
                if (!addedByShiftClick)
                    selectedBoxes.deselect(pressed);
            } else if (held(mods, MODIFIER_OPTION)) {
                pressed->help(true);
            } else if (!is_context_click(mods) && editOnMouseUp) {
                editOnMouseUp = false;
                beginEditBox(pressed->box, nullptr);
            }
        }
    }
    if (contextRelease && contextClickToggle) {
        contextClickToggle = false;
    } else {
        setToggle = contextRelease;
        endBoxGesture(e, box, cordsWerePending);
    }
    tellView("enddrag");
    endMouseDown();
    if (setToggle)
        contextClickToggle = true;
    return toObject;
}

void PatcherComponent::endBoxGesture(const juce::MouseEvent &, BoxComponent *, bool cordsWerePending)
{
    previousMouseDownHit = mouseDownHit;
    mouseDownHit = HITTEST_NONE;
    mouseDownIndex = 0;
    rubberBand.end();
    editOnMouseUp = duplicatedInDrag = addedByShiftClick = false;
    boundsFrozen = false;
    bool hadCord = segmentDrag.end();
    splice.release();
    if (boxMove.isSizing())
        boxMove.endSizeBoxes();
    if (boxMove.isMoving())
        boxMove.endMoveBoxes();
    if (transactionOpen) {
        jpatchercontroller_endtransaction(jpatcher_get_controller(patcher));
        transactionOpen = false;
    }
    if (!cordsWerePending)
        for (auto k = listeners.size(); k-- > 0;)
            listeners[k]->mouseUpOverBox(this);
    if (hadCord)
        doUpdateBounds();
}

bool PatcherComponent::mouseDoubleClick(const juce::MouseEvent &e, BoxComponent *box)
{
    if (e.source.getType() != juce::MouseInputSource::InputSourceType::mouse)
        return getLocked();
    long mods = modifiers_of(e);
    if (!getLocked() && !held(mods, MODIFIER_COMMAND)) {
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
    return answer != nullptr;
}

bool PatcherComponent::focusGained(FocusChangeType, BoxComponent *box)
{
    return unlockedInteraction() || getLocked() || (getAutoLockUnselected(box) && !box->isSelected());
}

PatcherComponent *PatcherComponent::getTopLevelPatcherComponent()
{
    PatcherComponent *top = this;
    for (juce::Component *c = getParentComponent(); c; c = c->getParentComponent())
        if (auto *outer = dynamic_cast<PatcherComponent *>(c))
            top = outer;
    return top;
}

bool PatcherComponent::handleBoxGroup(BoxComponent *box, juce::Array<SelectableComponent *> *list)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (jboxgroup_boxes_forbox(box->box, &count, &atoms) != 0 || count == 0) {
        if (atoms)
            sysmem_freeptr(atoms);
        return false;
    }
    juce::Array<SelectableComponent *> group;
    bool individual = false;
    for (long k = 0; k < count; ++k) {
        BoxComponent *member = boxComponentFromBox(static_cast<t_object *>(atom_getobj(atoms + k)));
        if (member) {
            group.add(member);
            individual |= member == groupIndividualBox;
        }
    }
    sysmem_freeptr(atoms);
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

void PatcherComponent::beginEditBox(t_object *boxObject, const char *text)
{
    BoxComponent *c = boxComponentFromBox(boxObject);
    if (!c)
        return;
    selectedBoxes.deselectAll();
    groupIndividualBox = nullptr;
    selectedPatchlines.deselectAll();
    c->beginEdit(nullptr);
    if (text)
        c->insertText(text);
}

BoxComponent *PatcherComponent::endEditBox()
{
    if (!editBox)
        return nullptr;
    t_dictionary *moniker = jpatcher_monikerforobject(patcher, editBox->box);
    editBox->endEdit();
    t_object *now = moniker ? jpatcher_objectformoniker(patcher, reinterpret_cast<t_object *>(moniker)) : nullptr;
    if (moniker)
        object_free(moniker);
    return now ? boxComponentFromBox(now) : nullptr;
}

void PatcherComponent::setCurrentEditBox(TextfieldHost *host)
{
    currentEditBox = host;
    BoxComponent *box = dynamic_cast<BoxComponent *>(host);
    PatcherComponent *top = getTopLevelPatcherComponent();
    if (this == top)
        if (PatcherComponent *other = top->editCanvas.getComponent(); other && other != this)
            other->setCurrentEditBox(nullptr);
    if (editBox && editBox != box) {
        editBox->invalidateFrame();
        editBox->repaint();
    }
    editBox = box;
    top->editCanvas = this;
    static t_symbol *const attr_modified = gensym("attr_modified");
    static t_symbol *const editbox = gensym("editbox");
    if (patcherView)
        if (t_object *attr = object_attr_get(patcherView, editbox))
            object_notify(patcherView, attr_modified, attr);
}

void PatcherComponent::setEditBoxHighlightedRegion(long start, long end)
{
    if (editBox)
        editBox->setTextHighlightedRegion(start, end);
}

void PatcherComponent::setEditBoxCaretPosition(long position)
{
    if (editBox)
        editBox->setTextCaretPosition(position);
}

/* A Shift-drag of a box in a chain pulls it out first: its sources are
   joined to its destinations, and the box moves on alone. */
void PatcherComponent::extractAtFirstStep(t_object *boxObject)
{
    if (!boxObject || !canBoxBeExtracted(patcher, boxObject))
        return;
    t_object *controller = jpatcher_get_controller(patcher);
    if (jpatchercontroller_begintransaction_localized(controller, gensym("extract box")) != 0)
        return;
    transactionOpen = true;
    if (!extractBox(patcher, boxObject)) {
        // A refused link: the patch stays as it was and the box just moves.
        jpatchercontroller_canceltransaction(controller, 1);
        transactionOpen = false;
    }
}

} // namespace vyl::editor
