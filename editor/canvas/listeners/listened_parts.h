/*
 * What the canvas listeners read alike of an event: whether the command
 * key is held, and the cord object of a component that may be a cord's.
 */
#ifndef VYL_EDITOR_LISTENED_PARTS_H
#define VYL_EDITOR_LISTENED_PARTS_H

#include "../mouse_modifiers.h"
#include "../patchline_component.h"

namespace vyl::editor {

inline bool command_held()
{
    return held(modifiers_of(juce::ModifierKeys::currentModifiers), MODIFIER_COMMAND);
}

inline t_object *line_of(juce::Component *cord)
{
    auto *c = dynamic_cast<PatchlineComponent *>(cord);
    return c ? c->getObject() : nullptr;
}

} // namespace vyl::editor

#endif
