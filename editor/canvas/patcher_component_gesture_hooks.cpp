/*
 * The canvas's calls for moving and sizing boxes, connecting cords and
 * clicking cords, as the mouse gestures make them.  For now they keep the
 * state the gestures read (whether boxes are moving or sizing); the boxes
 * themselves stay where they are and no cord is started.
 */
#include "patcher_component.h"

namespace vyl::editor {

void PatcherComponent::beginMoveSelectedBoxes(bool withMouse)
{
    moving = true;
    for (auto k = listeners.size(); k-- > 0;)
        listeners[k]->moveBoxBegin(this, withMouse);
}

void PatcherComponent::moveBoxes(double, double)
{
    for (auto k = listeners.size(); k-- > 0;)
        listeners[k]->movedBox(this);
}

void PatcherComponent::endMoveBoxes()
{
    moving = false;
    for (auto k = listeners.size(); k-- > 0;)
        listeners[k]->moveBoxEnd(this);
}

void PatcherComponent::beginSizeBoxes(BoxComponent *, bool, SizingMode)
{
    beginSizeSelectedBoxes(true, SIZING_NONE);
}

void PatcherComponent::beginSizeSelectedBoxes(bool withMouse, SizingMode)
{
    sizing = true;
    for (auto k = listeners.size(); k-- > 0;)
        listeners[k]->sizeBoxBegin(this, withMouse);
}

void PatcherComponent::sizeBoxes(double, double)
{
    for (auto k = listeners.size(); k-- > 0;)
        listeners[k]->sizedBox(this);
}

void PatcherComponent::endSizeBoxes()
{
    sizing = false;
    for (auto k = listeners.size(); k-- > 0;)
        listeners[k]->sizeBoxEnd(this);
}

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
