/*
 * The theme's named colours as the toolbars paint with them.
 */
#ifndef VYL_EDITOR_TOOLBAR_TOOLBAR_COLOURS_H
#define VYL_EDITOR_TOOLBAR_TOOLBAR_COLOURS_H

#include <juce_graphics/juce_graphics.h>

namespace vyl::editor {

/* The named colour's on colour; black for a name the theme lacks. */
juce::Colour toolbar_colour(const char *name);

} // namespace vyl::editor

#endif
