/*
 * The tour's overlay (see tour_overlay.h): the holes leave the clip, then
 * one fill covers the rest, so that the cost stays that of one fill however
 * many masks there are.
 */
#include "tour_overlay.h"

namespace vyl::editor {

void paint_tour_overlay(juce::Graphics &g, juce::Rectangle<int> area, juce::Colour colour,
                        const std::vector<juce::Rectangle<int>> &holes)
{
    juce::Graphics::ScopedSaveState saved(g);
    for (const juce::Rectangle<int> &hole : holes)
        g.excludeClipRegion(hole);
    g.setColour(colour);
    g.fillRect(area);
}

} // namespace vyl::editor
