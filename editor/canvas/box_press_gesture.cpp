/*
 * The press on a box (see box_press_gesture.h).
 */
#include "box_press_gesture.h"

#include "cord_splicing.h"
#include "hit_parts.h"
#include "mouse_modifiers.h"
#include "patcher_component.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jboxgroup.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatcher_kinds.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/preferences.h"

namespace vyl::editor {

// The tests run in order and the first that applies decides, so moving one changes who gets the
// press. A locked patcher gives its object every press; a grip, or a cord in the making, keeps it
// with the editor.
bool BoxPressGesture::passesToObject(const juce::MouseEvent &e, BoxComponent *box, t_hittestresult hit,
                                     bool wantsInteraction) const
{
    if (canvas.getLocked())
        return true;
    if (hit == HITTEST_SIZER || canvas.getGestures().cordMaking.isActive())
        return false;
    long mods = modifiers_of(e);
    if (canvas.getPatchLineForMouseEvent(e, nullptr))
        return false;
    // Stands before the test for inlets, outlets and the frame, so Command reaches the object
    // there too, unless the box ignores clicks.
    if (!jbox_get_ignoreclick(box->box) && (held(mods, MODIFIER_COMMAND) || wantsInteraction))
        return true;
    if (hit == HITTEST_INLET || hit == HITTEST_OUTLET || hit == HITTEST_FRAME)
        return false;
    if (box == canvas.getCurrentUseBox())
        return true;
    // The content of a box that counts as locked while unselected works its object. A selected one
    // stays with the editor unless the view's operateselected is on; Shift and Option keep the
    // press for the editor in either case.
    if (hit == HITTEST_CONTENT && canvas.getAutoLockUnselected(box)) {
        static t_symbol *const operateselected = gensym("operateselected");
        t_object *view = canvas.getPatcherView();
        bool operates = view && object_attr_getlong(view, operateselected) != 0;
        if ((!operates && box->isSelected()) || held(mods, MODIFIER_SHIFT))
            return false;
        return !held(mods, MODIFIER_OPTION);
    }
    return false;
}

void BoxPressGesture::press(const juce::MouseEvent &e, BoxComponent *box, bool allowEditOnClick)
{
    // Ending a text edit below may delete the component, and this pointer shows it.
    juce::Component::SafePointer<BoxComponent> alive(box);
    t_hittestresult hit = canvas.mouseDownHit;
    // With the cords hidden, inlets and outlets count as content. The result is written back to
    // the canvas because select and dragStep read it from there.
    if (!canvas.getPatchlineLayer()->isVisible() && is_inlet_or_outlet(hit))
        hit = canvas.mouseDownHit = HITTEST_CONTENT;
    t_atom_long segment = 0;
    // Inlets, outlets and grips win over a cord lying across them; elsewhere the cord takes the
    // press.
    PatchlineComponent *cord =
        is_inlet_or_outlet(hit) || hit == HITTEST_SIZER ? nullptr : canvas.getPatchLineForMouseEvent(e, &segment);
    if (cord) {
        canvas.getGestures().segmentDrag.pressOn(e, cord, segment);
        return;
    }
    TextEditGesture &edit = canvas.getGestures().textEdit;
    BoxComponent *target = box;
    // When the press falls on the very box being edited, the selection goes on with the component
    // that end() returns, if there is one.
    if (edit.getBox() == box && hit != HITTEST_SIZER && hit != HITTEST_OUTLET)
        target = edit.end();
    else if (edit.getBox())
        edit.end();
    if (target && alive)
        select(e, target, allowEditOnClick);
}

void BoxPressGesture::select(const juce::MouseEvent &e, BoxComponent *box, bool allowEditOnClick)
{
    t_hittestresult hit = canvas.mouseDownHit;
    t_atom_long index = canvas.mouseDownIndex;
    canvas.updateMouseNearParameters(hit, box, index);
    long mods = modifiers_of(e);
    canvas.mouseDownMods = mods;
    // Cleared at each press, so that a drag does not inherit the copying of an earlier one.
    canvas.getGestures().boxMove.setMovingCopies(false);
    SelectedComponentSet &boxes = canvas.getSelectedBoxSet();
    SelectedComponentSet &lines = canvas.getSelectedPatchlineSet();
    bool contextual = is_context_click(mods);
    if (hit == HITTEST_OUTLET || (hit == HITTEST_INLET && !contextual)) {
        boxes.deselectAll();
        canvas.forgetGroupIndividualBox();
        lines.deselectAll();
        CordMakingGesture &making = canvas.getGestures().cordMaking;
        // Shift inverts the preference: on with Shift gives false, off with Shift gives true.
        making.setLaid((preferences_getlong("segpatchcords") != 0) != held(mods, MODIFIER_SHIFT));
        making.start(box->box, index, hit == HITTEST_OUTLET);
        return;
    }
    if (hit == HITTEST_INLET && jpatcher_is_box_namespace(canvas.getPatcher())) {
        box->showInletMenu(index, 0);
        return;
    }
    if (hit != HITTEST_NONE)
        canvas.notifyListeners([this](PatcherComponentListener &l) { l.mouseDownOverBox(&canvas); });
    if (!is_body(hit))
        return;
    // A box already selected is left alone here: release takes it out of the selection, so that a
    // Shift-drag can still move it with the rest.
    if (held(mods, MODIFIER_SHIFT) && !held(mods, MODIFIER_OPTION)) {
        if (!box->isSelected())
            addToSelection(box);
        return;
    }
    // Read before the selection changes below, since the text edit depends on whether the box was
    // selected before this press.
    bool wasSelected = box->isSelected();
    // A press on a selected box leaves the selection whole, so a drag moves all of it; a triple
    // click narrows it all the same. When handleBoxGroup takes the box, nothing more is selected
    // here.
    if ((!wasSelected || e.getNumberOfClicks() == 3) && !canvas.handleBoxGroup(box, nullptr)) {
        lines.deselectAll();
        boxes.deselectAll();
        canvas.forgetGroupIndividualBox();
        boxes.addToSelection(box);
    }
    bool grouped = jboxgroup_boxisgrouped(box->box) != 0;
    // The edit is merely noted, since a drag may follow. It needs a box that was selected
    // beforehand, or the preference for it, and no modifier key. A box in a group must be selected
    // individually, and a second click counts only where the box would not want the double click
    // itself.
    canvas.getGestures().textEdit.editAtRelease(
        (wasSelected || preferences_getlong("selecttextonclick_patching") != 0) && box->canEdit() &&
        allowEditOnClick && !held(mods, keyboard_modifiers) && (!grouped || canvas.getGroupIndividualSelection()) &&
        (e.getNumberOfClicks() == 1 || !canvas.getAutoLockUnselected(nullptr) || !box->boxWantsDoubleClick()));
}

// Builds the whole new selection from a copy of the present one and sets it in one call.
void BoxPressGesture::addToSelection(BoxComponent *box)
{
    SelectedComponentSet &boxes = canvas.getSelectedBoxSet();
    juce::Array<SelectableComponent *> wanted(boxes.getItemArray());
    juce::Array<SelectableComponent *> group;
    if (canvas.handleBoxGroup(box, &group))
        wanted.addArray(group);
    else
        wanted.add(box);
    boxes.setSelectedComponents(wanted);
    // Tells the release that this very click added the box; without it, the release would deselect
    // the box again.
    addedByShiftClick = true;
}

void BoxPressGesture::dragStep(const juce::MouseEvent &e, BoxComponent *box)
{
    // Measured from the press, not from the last step, as moveBoxes and sizeBoxes require.
    juce::Point<double> d = canvas.canvasDistanceFromPress(e);
    BoxMoveGesture &move = canvas.getGestures().boxMove;
    if (is_body(canvas.mouseDownHit)) {
        // Goes by the keys held at the press, so pressing Option later in the drag makes no
        // copies. The flag set by duplicateAtFirstStep keeps later steps from copying again.
        if (held(canvas.mouseDownMods, MODIFIER_OPTION) && !move.isMovingCopies())
            duplicateAtFirstStep();
        else if (!move.isMoving() && !canvas.transactionOpen && box && canvas.boxselectcount() == 1 &&
                 held(canvas.mouseDownMods, MODIFIER_SHIFT))
            extractAtFirstStep(box->box);
        // Comes after the copying or extraction, so that it records the selection as they left it
        // and joins the transaction they opened.
        if (!move.isMoving())
            move.beginMoveSelectedBoxes(true);
        move.moveBoxes(d.x, d.y);
        canvas.getGestures().splice.dragStep();
    } else if (canvas.mouseDownHit == HITTEST_SIZER) {
        if (!move.isSizing()) {
            // For a press on a grip, the index of the hit carries the sizing mode.
            auto mode = static_cast<SizingMode>(canvas.mouseDownIndex);
            // A box whose text is being edited is sized on its own, otherwise the selection is.
            if (BoxComponent *edited = canvas.getGestures().textEdit.getBox())
                move.beginSizeBoxes(edited, true, mode);
            else
                move.beginSizeSelectedBoxes(true, mode);
        }
        move.sizeBoxes(d.x, d.y);
    }
}

void BoxPressGesture::duplicateAtFirstStep()
{
    canvas.getGestures().boxMove.setMovingCopies(true);
    t_object *controller = jpatcher_get_controller(canvas.getPatcher());
    // Opened here rather than by the move, so that making the copies and dragging them undo as one
    // step; end closes it.
    if (!canvas.transactionOpen) {
        jpatchercontroller_begintransaction_command(controller, gensym("dup"));
        canvas.transactionOpen = true;
    }
    // The copies land on their boxes; the next Duplicate repeats this drag.
    canvas.lastDuplicateRect.width = canvas.lastDuplicateRect.height = 0;
    // Returns the previous setting, which is put back after the duplication.
    long kept = jpatchercontroller_disableoffset(controller, 1);
    if (t_object *view = canvas.getPatcherView())
        object_method(view, gensym("dup"));
    jpatchercontroller_disableoffset(controller, kept);
}

/* A Shift-drag of a box in a chain pulls it out first: its sources are
   joined to its destinations, and the box moves on alone. */
void BoxPressGesture::extractAtFirstStep(t_object *boxObject)
{
    t_object *patcher = canvas.getPatcher();
    if (!boxObject || !canBoxBeExtracted(patcher, boxObject))
        return;
    t_object *controller = jpatcher_get_controller(patcher);
    // If no transaction opens, the patch is left alone and the drag goes on as a plain move.
    if (jpatchercontroller_begintransaction_localized(controller, gensym("extract box")) != 0)
        return;
    canvas.transactionOpen = true;
    if (!extractBox(patcher, boxObject)) {
        // A refused link: the patch stays as it was and the box just moves.
        jpatchercontroller_canceltransaction(controller, 1);
        // With the flag cleared, the move that follows opens a transaction of its own. After a
        // successful extraction it stays set, and both share one undo step.
        canvas.transactionOpen = false;
    }
}

void BoxPressGesture::release(const juce::MouseEvent &e, long mods)
{
    // Null when the pressed component has gone or was not a box; the release then does nothing.
    auto *pressed = dynamic_cast<BoxComponent *>(canvas.mouseDownComponent.getComponent());
    BoxMoveGesture &move = canvas.getGestures().boxMove;
    // A gesture that moved, sized or copied is no click, and neither is one pressed or released in
    // a locked patcher.
    bool still = !move.isMoving() && !move.isSizing() && !move.isMovingCopies() && !canvas.lockedAtMouseDown &&
                 !canvas.getLocked();
    if (!pressed || !is_body(canvas.mouseDownHit) || !still || e.mouseWasDraggedSinceMouseDown())
        return;
    if (held(mods, MODIFIER_SHIFT)) {
        if (!addedByShiftClick)
            canvas.getSelectedBoxSet().deselect(pressed);
    } else if (held(mods, MODIFIER_OPTION)) {
        pressed->help(true);
    } else if (!is_context_click(mods) && canvas.getGestures().textEdit.takeEditAtRelease()) {
        canvas.getGestures().textEdit.begin(pressed->box, nullptr);
    }
}

void BoxPressGesture::forget()
{
    canvas.getGestures().textEdit.editAtRelease(false);
    canvas.getGestures().boxMove.setMovingCopies(false);
    addedByShiftClick = false;
}

void BoxPressGesture::end(bool cordsWerePending)
{
    // Saved before the reset on the next line.
    canvas.previousMouseDownHit = canvas.mouseDownHit;
    canvas.mouseDownHit = HITTEST_NONE;
    canvas.mouseDownIndex = 0;
    canvas.getGestures().rubberBand.end();
    forget();
    canvas.boundsFrozen = false;
    bool hadCord = canvas.getGestures().segmentDrag.end();
    canvas.getGestures().splice.release();
    // A move or size finishes before the transaction is closed below, so that its result lands in
    // the same undo step as a copy or extraction that began the drag.
    BoxMoveGesture &move = canvas.getGestures().boxMove;
    if (move.isSizing())
        move.endSizeBoxes();
    if (move.isMoving())
        move.endMoveBoxes();
    // Closes a transaction that the move joined but did not open. One the move opened itself is
    // already ended and the flag cleared, so it is not ended twice.
    if (canvas.transactionOpen) {
        jpatchercontroller_endtransaction(jpatcher_get_controller(canvas.getPatcher()));
        canvas.transactionOpen = false;
    }
    if (!cordsWerePending)
        canvas.notifyListeners([this](PatcherComponentListener &l) { l.mouseUpOverBox(&canvas); });
    if (hadCord)
        canvas.doUpdateBounds();
}

} // namespace vyl::editor
