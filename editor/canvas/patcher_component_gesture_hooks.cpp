/*
 * The canvas's calls for connecting cords and clicking cords, as the
 * mouse gestures make them.
 */
#include "patcher_component.h"

namespace vyl::editor {

void PatcherComponent::startConnecting(t_object *, t_atom_long, bool fromOutlet)
{
    pendingFromOutlet = fromOutlet;
}

void PatcherComponent::handleClickOnPatchline(const juce::MouseEvent &e, PatchlineComponent *cord, t_atom_long segment)
{
    mouseDownHit = getLocked() ? HITTEST_LINE_LOCKED : HITTEST_LINE;
    mouseDownIndex = segment;
    mouseDownComponent = cord;
    if (e.mods.isShiftDown()) {
        if (!cord->isSelected()) {
            selectedPatchlines.addToSelection(cord);
            lineAddedByClick = true;
        }
        return;
    }
    if (!cord->isSelected()) {
        selectedBoxes.deselectAll();
        selectedPatchlines.deselectAll();
        selectedPatchlines.addToSelection(cord);
    }
}

} // namespace vyl::editor
