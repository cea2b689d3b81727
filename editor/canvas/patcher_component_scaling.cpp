/*
 * The canvas's scaling tool: at most one, toggled by mode from the Edit
 * menu (or a rubber band ended with Command); the selection's sizing grips
 * are not made while it shows, and a changed selection removes it.
 */
#include "patcher_component.h"

namespace vyl::editor {

void PatcherComponent::handle_scale_menu(BoxScalingComponent::Mode mode)
{
    const bool same = scalingComponent && scalingComponent->getScaleMode() == mode;
    scalingComponent.reset();
    if (!same)
        scalingComponent = std::make_unique<BoxScalingComponent>(this, mode, 0, nullptr, true);
    selectedBoxes.updateSelectionForView();
}

bool PatcherComponent::isScaleActive() const
{
    return scalingComponent && scalingComponent->getScaleMode() == BoxScalingComponent::SCALE_OBJECTS;
}

bool PatcherComponent::isScaleSpaceActive() const
{
    return scalingComponent && scalingComponent->getScaleMode() == BoxScalingComponent::SCALE_SPACING;
}

void PatcherComponent::freeScalingComponent()
{
    scalingComponent.reset();
}

} // namespace vyl::editor
