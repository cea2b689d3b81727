/*
 * Child windows over the transient hint of X11 (see child_windows.h).
 */
#include "child_windows.h"

#include "x11_transient.h"

namespace vyl::app {

// The hint belongs to the native windows that exist at the moment of the call, so a component that
// gets a new peer later needs this call again.
void AssociateWithParent(juce::Component &child, juce::Component &parent)
{
    juce::ComponentPeer *mine = child.getPeer();
    juce::ComponentPeer *theirs = parent.getPeer();
    if (mine && theirs)
        set_transient_for(mine->getNativeHandle(), theirs->getNativeHandle());
}

void DisassociateFromParent(juce::Component &component)
{
    // Looking first leaves a window without a hint untouched.
    if (juce::ComponentPeer *peer = component.getPeer())
        if (transient_for(peer->getNativeHandle()))
            set_transient_for(peer->getNativeHandle(), nullptr);
}

void MakeParentKeyWindow(juce::Component &component)
{
    juce::ComponentPeer *peer = component.getPeer();
    void *parent = peer ? transient_for(peer->getNativeHandle()) : nullptr;
    if (!parent)
        return;
    // The hint gives just a native handle, so the peers are searched for its owner. If none has
    // it, nothing happens.
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        if (juce::ComponentPeer *other = juce::ComponentPeer::getPeer(i); other->getNativeHandle() == parent) {
            other->toFront(true);
            other->grabFocus();
            return;
        }
}

} // namespace vyl::app
