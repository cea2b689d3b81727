/*
 * The rubber band: its steps, its release and its painting (see
 * rubber_band_gesture.h).
 */
#include "rubber_band_gesture.h"

#include "mouse_modifiers.h"
#include "patcher_component.h"

namespace vyl::editor {

namespace {

// The mark counts by its presence, not its value. It stays on the components after the band ends,
// until the next band's first step rewrites it.
const juce::Identifier k_selected_at_drag_start("PROP_SELECTED_AT_DRAG_START");

} // namespace

bool RubberBandGesture::claimPress(const juce::MouseEvent &, long mods)
{
    if (held(mods, MODIFIER_SHIFT))
        return false;
    if (!is_context_click(mods))
        canvas.getSelectedPatchlineSet().deselectAll();
    return true;
}

void RubberBandGesture::dragStep(const juce::MouseEvent &e)
{
    long mods = modifiers_of(e);
    stretch(canvas.mouseDownPoint, canvas.worldPointOf(e), held(mods, MODIFIER_OPTION), held(mods, MODIFIER_SHIFT));
}

void RubberBandGesture::stretch(juce::Point<int> from, juce::Point<int> to, bool withCords, bool toggle)
{
    if (!active) {
        // The marks must be taken before selectWithin below changes the selection, or Shift would
        // toggle against the band's own result.
        active = true;
        markSelection();
    } else {
        repaintRect();
    }
    // The + 1 counts both end pixels: a drag from x 30 to x 10 gives x 10 and width 21, and a
    // press without movement gives a 1 by 1 band. A running band is therefore never empty, which
    // repaintRect relies on.
    rect = {std::min(from.x, to.x), std::min(from.y, to.y), std::abs(to.x - from.x) + 1, std::abs(to.y - from.y) + 1};
    repaintRect();
    canvas.selectWithin(true, withCords, &rect, toggle);
}

bool RubberBandGesture::end()
{
    bool ran = active;
    active = false;
    // The old area is invalidated while rect still holds it; once emptied, repaintRect would
    // return early and leave the band on the screen.
    repaintRect();
    rect = {};
    return ran;
}

bool RubberBandGesture::wasSelectedAtStart(SelectableComponent *c)
{
    return c->getProperties().contains(k_selected_at_drag_start);
}

void RubberBandGesture::markSelection()
{
    canvas.forEachSelectable([](SelectableComponent *c) {
        c->getProperties().remove(k_selected_at_drag_start);
        if (c->isSelected())
            c->getProperties().set(k_selected_at_drag_start, true);
    });
}

void RubberBandGesture::repaintRect()
{
    if (rect.isEmpty())
        return;
    juce::Component &content = *canvas.getContentComponent();
    // One pixel of margin, then from the layer container's coordinates to the content's.
    juce::Rectangle<int> r = rect.expanded(1) + canvas.getLayerContainer()->getPosition();
    content.repaint(r.getIntersection(content.getLocalBounds()));
}

void RubberBandGesture::paint(juce::Graphics &g, juce::Point<int> layerOrigin) const
{
    if (!active)
        return;
    juce::Graphics::ScopedSaveState kept(g);
    g.setOrigin(layerOrigin);
    g.setColour(juce::Colours::white);
    g.drawRect(rect, 1);
    g.setColour(PatcherComponent::getRubberBandColour());
    g.fillRect(rect);
}

} // namespace vyl::editor
