/*
 * The disclosure triangle of a section header row, shared by the lists'
 * default painting and the look-and-feel: pointing down when the section
 * is open, right when it is closed, left of x 18 (where a click toggles).
 */
#ifndef VYL_EDITOR_LISTS_DISCLOSURE_TRIANGLE_H
#define VYL_EDITOR_LISTS_DISCLOSURE_TRIANGLE_H

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor::lists {

juce::Path disclosure_triangle(int height, bool open);

} // namespace vyl::editor::lists

#endif
