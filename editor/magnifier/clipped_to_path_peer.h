/*
 * The proxy window peer of a path-clipped holder: it has no window of its
 * own and answers with, and forwards to, the clipping component.
 */
#ifndef VYL_EDITOR_CLIPPED_TO_PATH_PEER_H
#define VYL_EDITOR_CLIPPED_TO_PATH_PEER_H

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor {

class ClippedToPathComponent;

// What PeerHolderComp::createNewPeer hands the toolkit, so the holder counts as a desktop window.
// Position, hit testing and focus are answered from the clipping component, and requests to manage
// a window do nothing.
class ClippedToPathPeer : public juce::ComponentPeer {
public:
    ClippedToPathPeer(juce::Component &holder, ClippedToPathComponent &clipping);

    void *getNativeHandle() const override { return nullptr; }
    void setVisible(bool) override {}
    void setTitle(const juce::String &) override {}
    // Ignored, since getBounds reports the clipping component's screen bounds: the window moves
    // when that component does.
    void setBounds(const juce::Rectangle<int> &, bool) override {}
    juce::Rectangle<int> getBounds() const override;
    juce::Point<float> localToGlobal(juce::Point<float> relativePosition) override;
    juce::Point<float> globalToLocal(juce::Point<float> screenPosition) override;
    using juce::ComponentPeer::globalToLocal;
    using juce::ComponentPeer::localToGlobal;
    void setMinimised(bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen(bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon(const juce::Image &) override {}
    bool contains(juce::Point<int> localPos, bool trueIfInAChildWindow) const override;
    juce::ComponentPeer::OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    // True although nothing changes: the toolkit takes false as a peer that cannot switch and
    // replaces it with a new one.
    bool setAlwaysOnTop(bool) override { return true; }
    void toFront(bool) override {}
    void toBehind(juce::ComponentPeer *) override {}
    bool isFocused() const override;
    void grabFocus() override;
    void textInputRequired(juce::Point<int>, juce::TextInputTarget &) override;
    void repaint(const juce::Rectangle<int> &area) override;
    // Nothing is queued here; repaint passes areas straight to the clipping component.
    void performAnyPendingRepaintsNow() override {}
    void setAlpha(float) override {}
    juce::StringArray getAvailableRenderingEngines() override;

private:
    // Null while the clipping component is in no window, so callers test it before forwarding.
    juce::ComponentPeer *clippingPeer() const;

    // Must outlive this peer; its destructor takes the holder off the desktop first.
    ClippedToPathComponent &clipped;
};

} // namespace vyl::editor

#endif
