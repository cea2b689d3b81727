/*
 * Splicing a box into a cord (see box_splice_gesture.h); the patch's side
 * is in cord_splicing.cpp.
 */
#include "box_splice_gesture.h"

#include "cord_splicing.h"
#include "patcher_component.h"

namespace vyl::editor {

BoxComponent *BoxSpliceGesture::movedBox() const
{
    // Null too when the single selected item is not a box, as the cast then fails.
    SelectedComponentSet &selected = canvas.getSelectedBoxSet();
    return selected.getNumSelected() == 1 ? dynamic_cast<BoxComponent *>(selected.getSelectedItem(0)) : nullptr;
}

// The cord pointer turns null by itself if its component is deleted, so the box's lights are put
// out on their own. The segment is left alone, which release relies on.
void BoxSpliceGesture::withdraw()
{
    if (BoxComponent *box = movedBox()) {
        box->setHilitedInletOutlet(-1, false);
        box->setHilitedInletOutlet(-1, true);
    }
    if (PatchlineComponent *offered = cord.getComponent()) {
        offered->hiliteConnectedInletAndOutlet(false);
        offered->setMouseIsOver(false);
    }
    cord = nullptr;
}

void BoxSpliceGesture::dragStep()
{
    // The last offer goes first, so each early return below leaves none standing; that is how
    // letting go of Shift takes effect at the next step.
    withdraw();
    BoxComponent *box = movedBox();
    if (!box || !juce::ModifierKeys::currentModifiers.isShiftDown() || canvas.getPresentation())
        return;
    long at = 0;
    t_object *line = cordToSpliceInto(canvas.getPatcher(), canvas.getPatcherView(), box->getObject(), at);
    PatchlineComponent *component = line ? canvas.patchlineComponentFromLine(line) : nullptr;
    if (!component)
        return;
    cord = component;
    // Kept with the cord, because release splices at the place found here and does not search
    // again.
    segment = at;
    component->hiliteConnectedInletAndOutlet(true);
    component->setMouseIsOver(true);
    box->setHilitedInletOutlet(0, false);
    box->setHilitedInletOutlet(0, true);
}

void BoxSpliceGesture::release()
{
    PatchlineComponent *offered = cord.getComponent();
    BoxComponent *box = movedBox();
    if (!offered || !box) {
        cord = nullptr;
        return;
    }
    // Fetched before withdraw, which forgets the cord; the lights are out before the patch
    // changes.
    t_object *line = offered->getObject();
    withdraw();
    spliceIntoCord(canvas.getPatcher(), box->getObject(), line, segment);
}

} // namespace vyl::editor
