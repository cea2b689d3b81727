/*
 * The proxy window peer of a path-clipped holder (clipped_to_path_peer.h).
 */
#include "clipped_to_path_peer.h"

#include "clipped_to_path_component.h"

namespace vyl::editor {

ClippedToPathPeer::ClippedToPathPeer(juce::Component &holder, ClippedToPathComponent &clipping)
    : juce::ComponentPeer(holder, 0), clipped(clipping)
{
}

juce::ComponentPeer *ClippedToPathPeer::clippingPeer() const
{
    return clipped.getPeer();
}

juce::Rectangle<int> ClippedToPathPeer::getBounds() const
{
    return clipped.getScreenBounds();
}

juce::Point<float> ClippedToPathPeer::localToGlobal(juce::Point<float> relativePosition)
{
    return clipped.localPointToGlobal(relativePosition);
}

juce::Point<float> ClippedToPathPeer::globalToLocal(juce::Point<float> screenPosition)
{
    return clipped.getLocalPoint(nullptr, screenPosition);
}

bool ClippedToPathPeer::contains(juce::Point<int> localPos, bool) const
{
    return clipped.hitTest(localPos.x, localPos.y);
}

bool ClippedToPathPeer::isFocused() const
{
    return clipped.hasKeyboardFocus(true);
}

void ClippedToPathPeer::grabFocus()
{
    if (juce::ComponentPeer *peer = clippingPeer())
        peer->grabFocus();
}

// The toolkit asks a window's peer for text input through its public
// refresh, which reaches the real window of the clipping component.
void ClippedToPathPeer::textInputRequired(juce::Point<int>, juce::TextInputTarget &)
{
    if (juce::ComponentPeer *peer = clippingPeer())
        peer->refreshTextInputTarget();
}

void ClippedToPathPeer::repaint(const juce::Rectangle<int> &area)
{
    clipped.repaint(area);
}

juce::StringArray ClippedToPathPeer::getAvailableRenderingEngines()
{
    juce::ComponentPeer *peer = clippingPeer();
    return peer ? peer->getAvailableRenderingEngines() : juce::StringArray();
}

} // namespace vyl::editor
