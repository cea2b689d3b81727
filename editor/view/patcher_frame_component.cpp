/*
 * The least frame: it holds the canvas at its full size.
 */
#include "patcher_frame_component.h"

namespace vyl::editor {

PatcherFrameComponent::PatcherFrameComponent(t_object *view, juce::Component *canvas) : view(view), canvas(canvas)
{
    addAndMakeVisible(canvas);
}

void PatcherFrameComponent::resized()
{
    canvas->setBounds(getLocalBounds());
}

} // namespace vyl::editor
