/*
 * A popup following a window: when the window moves or is resized the
 * popup keeps its distance to the window's chosen edges; it comes to the
 * front with the window and shows exactly while the window shows.
 */
#ifndef VYL_APP_WINDOW_FOLLOWER_H
#define VYL_APP_WINDOW_FOLLOWER_H

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/internal/jpopupholder.h"

namespace vyl::app {

class WindowFollower : public juce::ComponentListener {
public:
    /* Follows the top-level component of followed. */
    WindowFollower(juce::Component &follower, juce::Component &followed, int edges);
    ~WindowFollower() override;

    void componentMovedOrResized(juce::Component &component, bool moved, bool resized) override;
    void componentBroughtToFront(juce::Component &component) override;
    void componentVisibilityChanged(juce::Component &component) override;
    void componentBeingDeleted(juce::Component &component) override;

    juce::Component *followed() const
    {
        return target.getComponent();
    }
    /* Other edges, measured from where the two are now. */
    void setEdges(int edges);

private:
    juce::Component::SafePointer<juce::Component> follower;
    juce::Component::SafePointer<juce::Component> target;
    int edges;
    vyl::windows::Offset offset;
};

/* The whole-pixel box of a component's bounds. */
vyl::windows::Box box_of(const juce::Rectangle<int> &r);

} // namespace vyl::app

#endif
