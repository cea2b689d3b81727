/*
 * The click screen's one reaction.
 */
#include "patcher_frame_click_screen.h"

#include "vyl/internal/mess.h"
#include "vyl/internal/symbol.h"

namespace vyl::editor {

void PatcherFrameClickScreenComponent::mouseDown(const juce::MouseEvent &)
{
    if (owner)
        object_method_typed(owner, gensym("clickinscreen"), 0, nullptr, nullptr);
}

} // namespace vyl::editor
