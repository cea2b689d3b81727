/*
 * A bubble's life: fading in and out through the desktop's animator,
 * going after a set time unless the mouse rests on it, and following a
 * target component, which it only shows beside while the whole target is
 * on screen.  A followed target that goes, hides or leaves the screen
 * takes the bubble with it, without a fade.
 */
#include "vyl/internal/bubble_component.h"

namespace vyl::editor {

namespace {

/* The topmost desktop window at each corner of the target belongs to the
   target's window (or, for a bubble that moved on from another target,
   is the bubble itself). */
bool corners_uncovered(BubbleContentComponent *bubble, juce::Component *target, bool replaced)
{
    if (!juce::Process::isForegroundProcess())
        return false;
    bool clicks = false, childClicks = false;
    bubble->getInterceptsMouseClicks(clicks, childClicks);
    bubble->setInterceptsMouseClicks(false, false);
    const juce::Rectangle<int> r = target->getScreenBounds();
    const juce::Point<int> corners[] = {r.getTopLeft(), r.getTopRight(), r.getBottomLeft(), r.getBottomRight()};
    bool onTarget = true, onBubble = false;
    for (juce::Point<int> p : corners) {
        juce::Component *found = juce::Desktop::getInstance().findComponentAt(p);
        juce::Component *top = found ? found->getTopLevelComponent() : nullptr;
        onBubble = onBubble || top == bubble;
        onTarget = onTarget && top && top->getPeer() == target->getPeer();
    }
    bubble->setInterceptsMouseClicks(clicks, childClicks);
    return onTarget || (replaced && onBubble);
}

} // namespace

std::function<bool(BubbleContentComponent *, juce::Component *, bool)> BubbleContentComponent::targetIsUncovered =
    corners_uncovered;

BubbleContentComponent::~BubbleContentComponent()
{
    if (target)
        target->removeComponentListener(this);
}

void BubbleContentComponent::setFadeTimes(int in, int out)
{
    fadeInTime = in;
    fadeOutTime = out;
}

void BubbleContentComponent::mouseEnter(const juce::MouseEvent &)
{
    mouseIsOver = true;
    stopTimer();
}

void BubbleContentComponent::mouseExit(const juce::MouseEvent &)
{
    mouseIsOver = false;
    if (duration >= 1)
        startTimer(duration);
}

void BubbleContentComponent::showContentAt(int x, int y, const juce::Rectangle<int> &area)
{
    setPosition(x, y, area);
    fadeIn();
}

bool BubbleContentComponent::showContentAt(juce::Component *newTarget)
{
    if (newTarget == target)
        return false;
    const bool replaced = target != nullptr;
    if (target)
        target->removeComponentListener(this);
    target = newTarget;
    if (!target)
        return false;
    setPosition(target->getScreenBounds());
    target->addComponentListener(this);
    if (!targetIsUncovered(this, target, replaced))
        return false;
    fadeIn();
    if (duration > 0 && !mouseIsOver)
        startTimer(duration);
    return true;
}

void BubbleContentComponent::fadeIn()
{
    if (fadeInTime < 1)
        setVisible(true);
    else
        juce::Desktop::getInstance().getAnimator().fadeIn(this, fadeInTime);
}

void BubbleContentComponent::fadeOutAndDelete()
{
    if (fadeOutTime > 0)
        juce::Desktop::getInstance().getAnimator().fadeOut(this, fadeOutTime);
    delete this;
}

void BubbleContentComponent::updatePosition()
{
    if (target)
        setPosition(target->getScreenBounds());
}

void BubbleContentComponent::componentVisibilityChanged(juce::Component &c)
{
    if (!c.isVisible())
        forgetTargetAndDelete();
}

void BubbleContentComponent::componentParentHierarchyChanged(juce::Component &c)
{
    if (!c.isShowing())
        forgetTargetAndDelete();
}

void BubbleContentComponent::forgetTargetAndDelete()
{
    if (target)
        target->removeComponentListener(this);
    target = nullptr;
    delete this;
}

} // namespace vyl::editor
