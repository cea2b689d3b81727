/*
 * The tour's overlay: the holder's area filled with the overlay colour but
 * for the holes of its masks (in the area's coordinates).
 */
#ifndef VYL_EDITOR_LEARNING_TOUR_OVERLAY_H
#define VYL_EDITOR_LEARNING_TOUR_OVERLAY_H

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor {

void paint_tour_overlay(juce::Graphics &g, juce::Rectangle<int> area, juce::Colour colour,
                        const std::vector<juce::Rectangle<int>> &holes);

} // namespace vyl::editor

#endif
