/*
 * What a box component keeps beside it for the mouse: the forwarder of
 * the mouse on the box and its children to the patcher's box listeners,
 * and the watcher that tells the object when the box moves or shows.
 */
#ifndef VYL_EDITOR_BOX_COMPONENT_MOUSE_H
#define VYL_EDITOR_BOX_COMPONENT_MOUSE_H

#include "box_component.h"

namespace vyl::editor {

class BoxComponent::MouseListener : public juce::MouseListener {
public:
    MouseListener(BoxComponent *box, juce::Component *watched, bool wantsNestedChildren);
    ~MouseListener() override;

    void mouseMove(const juce::MouseEvent &e) override
    {
        tell("boxmousemove", e);
    }
    void mouseEnter(const juce::MouseEvent &e) override
    {
        tell("boxmouseenter", e);
    }
    void mouseExit(const juce::MouseEvent &e) override
    {
        tell("boxmouseleave", e);
    }
    void mouseDown(const juce::MouseEvent &e) override
    {
        tell("boxmousedown", e);
    }
    void mouseDrag(const juce::MouseEvent &e) override
    {
        tell("boxmousedrag", e);
    }
    void mouseUp(const juce::MouseEvent &e) override
    {
        tell("boxmouseup", e);
    }

private:
    void tell(const char *selector, const juce::MouseEvent &e);

    BoxComponent *box;
    juce::Component::SafePointer<juce::Component> watched;
};

class BoxComponent::MovementWatcher : public juce::ComponentMovementWatcher {
public:
    explicit MovementWatcher(BoxComponent *box) : juce::ComponentMovementWatcher(box), box(box) {}

    void componentMovedOrResized(bool, bool) override;
    void componentPeerChanged() override
    {
        componentMovedOrResized(true, false);
    }
    void componentVisibilityChanged() override;

private:
    BoxComponent *box;
};

} // namespace vyl::editor

#endif
