/*
 * A component tree shown clipped to a path.  The tree sits in a holder
 * that believes it is a desktop window: its window peer is a proxy that
 * forwards to the clipping component.  The holder is painted off screen
 * and drawn only inside the path; mouse events inside the path reach the
 * proxy peer as if they had happened on that window.
 */
#ifndef VYL_EDITOR_CLIPPED_TO_PATH_COMPONENT_H
#define VYL_EDITOR_CLIPPED_TO_PATH_COMPONENT_H

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor {

class ClippedToPathComponent;

// The holder of the shown tree, on the desktop through its proxy peer.
class PeerHolderComp : public juce::Component {
public:
    explicit PeerHolderComp(ClippedToPathComponent &owner);

    juce::ComponentPeer *createNewPeer(int styleFlags, void *nativeWindowToAttachTo) override;
    void mouseWheelMove(const juce::MouseEvent &e, const juce::MouseWheelDetails &wheel) override;

private:
    ClippedToPathComponent &clipped;
};

class ClippedToPathComponent : public juce::Component {
public:
    ClippedToPathComponent();
    ~ClippedToPathComponent() override;

    void setContentComponent(juce::Component *component);
    juce::Component *getContentComponent() const { return content; }
    void setClippingPath(const juce::Path &path);
    const juce::Path &getClippingPath() const { return clippingPath; }
    bool isComponentContentComponentOrHolderComponent(juce::Component *component) const;
    PeerHolderComp *getHolder() const { return holder.get(); }

    void paint(juce::Graphics &g) override;
    void resized() override;
    bool hitTest(int x, int y) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseMove(const juce::MouseEvent &e) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseWheelMove(const juce::MouseEvent &e, const juce::MouseWheelDetails &wheel) override;

private:
    void forward(const juce::MouseEvent &e, juce::Point<float> at, juce::ModifierKeys mods);

    std::unique_ptr<PeerHolderComp> holder;
    juce::Component *content = nullptr; // not owned
    juce::Path clippingPath;
};

} // namespace vyl::editor

#endif
