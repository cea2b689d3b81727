/*
 * The window follower of popups (see window_follower.h).
 */
#include "window_follower.h"

namespace vyl::app {

using vyl::windows::Box;

Box box_of(const juce::Rectangle<int> &r)
{
    return {r.getX(), r.getY(), r.getWidth(), r.getHeight()};
}

// The window is looked up once, here: if the followed component later moves to another window, the
// popup stays with the first.
WindowFollower::WindowFollower(juce::Component &popup, juce::Component &followed, int followedEdges)
    : follower(&popup), target(followed.getTopLevelComponent()), edges(followedEdges)
{
    target->addComponentListener(this);
    setEdges(edges);
}

WindowFollower::~WindowFollower()
{
    if (target)
        target->removeComponentListener(this);
}

// The offset is measured from where both stand now, so place the popup first; the call itself
// moves nothing.
void WindowFollower::setEdges(int followedEdges)
{
    edges = followedEdges;
    if (follower && target)
        offset = vyl::windows::follow_offset(box_of(follower->getBounds()), box_of(target->getBounds()), edges);
}

void WindowFollower::componentMovedOrResized(juce::Component &component, bool, bool)
{
    if (!follower || &component != target.getComponent())
        return;
    const Box moved =
        vyl::windows::follow(box_of(follower->getBounds()), box_of(component.getBounds()), offset, edges);
    // Only the position is applied; the popup keeps its own size.
    follower->setTopLeftPosition(moved.x, moved.y);
}

void WindowFollower::componentBroughtToFront(juce::Component &)
{
    // False leaves the keyboard focus where it is.
    if (follower && follower->isOnDesktop())
        follower->toFront(false);
}

void WindowFollower::componentVisibilityChanged(juce::Component &component)
{
    if (follower)
        follower->setVisible(component.isShowing());
}

void WindowFollower::componentBeingDeleted(juce::Component &component)
{
    // With the target cleared here, the destructor and setEdges leave the dying window alone.
    component.removeComponentListener(this);
    target = nullptr;
}

} // namespace vyl::app
