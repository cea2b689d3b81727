/*
 * The runs of the message dot along its cord's path, timed by the
 * millisecond counter and drawn every frame at its place on the path.
 */
#include "patchline_message_animation.h"

#include "patchline_component.h"

namespace vyl::editor {

namespace {

// Moves a dot along a cord by turning elapsed time into a distance on a copy of the cord's path.
// The trigger methods refresh that copy, set the start and end distances and start the timer; each
// tick works out the current distance, and getBoundsCanvasRelative turns it into a place. Change
// messages from the cord refresh the path and the end distance in the middle of a run.
uint32_t millisecond_counter()
{
    return juce::Time::getMillisecondCounter();
}

} // namespace

uint32_t (*PatchlineMessageAnimation::now)() = millisecond_counter;

PatchlineMessageAnimation::PatchlineMessageAnimation(PatchlineComponent *cord, PatchlineBadgeComponent *cordBadge)
    : ZoomableComponent(cord->zoomController), patchlineComponent(cord), badge(cordBadge)
{
    cord->addChangeListener(this);
    setInterceptsMouseClicks(false, false);
}

PatchlineMessageAnimation::~PatchlineMessageAnimation()
{
    // The cord is held by a plain pointer, so it must still exist when the animation is destroyed.
    patchlineComponent->removeChangeListener(this);
}

void PatchlineMessageAnimation::updatePath()
{
    path = patchline_toolkit_path(patchlineComponent->line);
}

float PatchlineMessageAnimation::restingDistance() const
{
    if (PatchlineBadgeComponent *b = badge.getComponent()) {
        double x = 0, y = 0, w = 0, h = 0;
        b->getBoundsCanvasRelative(x, y, w, h); // brings its distance up to date with the path
        return b->distanceAlongPath;
    }
    return path.getLength() / 2;
}

void PatchlineMessageAnimation::start(float from, float to, bool breakpoint)
{
    startDistance = from;
    endDistance = to;
    startTime = now();
    currentDistance = startDistance;
    breakpointMode = breakpoint;
    startTimer(int(frameInterval));
}

void PatchlineMessageAnimation::triggerBreakpointAnimation()
{
    updatePath();
    start(0.0f, restingDistance(), true);
}

void PatchlineMessageAnimation::triggerContinueAnimation()
{
    updatePath();
    start(restingDistance(), path.getLength(), false);
}

void PatchlineMessageAnimation::timerCallback()
{
    const uint32_t t = now();
    uint32_t elapsed = 0;
    // The rest is over: the dot goes back to the start with a fresh clock, and the timer returns
    // from the hold time to the frame rate.
    if (holding) {
        currentDistance = startDistance;
        startTime = t;
        holding = false;
        startTimer(int(frameInterval));
    } else {
        // Unsigned subtraction survives the counter's wrap: a start at 4294967290 and a reading of
        // 4 give 10 ms.
        elapsed = t - startTime;
    }
    if (elapsed >= travelTime) {
        if (!breakpointMode) {
            patchlineComponent->messageAnimationFinished(); // deletes this
            return;
        }
        holding = true;
        currentDistance = endDistance;
        startTimer(int(holdTime));
    } else {
        // At 100 of 250 ms, a run from 0 to 200 stands at 80.
        currentDistance = startDistance + (endDistance - startDistance) * float(elapsed) / float(travelTime);
    }
    updateComponentBounds();
}

void PatchlineMessageAnimation::changeListenerCallback(juce::ChangeBroadcaster *)
{
    updatePath();
    if (!breakpointMode) {
        endDistance = path.getLength();
        return;
    }
    endDistance = restingDistance();
    // A resting dot is moved at once, since its next tick may be half a second away; a moving one
    // picks up the new end on its next frame.
    if (holding) {
        currentDistance = endDistance;
        updateComponentBounds();
    }
}

void PatchlineMessageAnimation::getBoundsCanvasRelative(double &x, double &y, double &width, double &height)
{
    const juce::Point<float> p = path.getPointAlongPath(currentDistance);
    x = p.x - 0.5 * dotSize;
    y = p.y - 0.5 * dotSize;
    // With a dotSize of 14 the bounds start 7 units before the path point and span 16; paint draws
    // a 12-unit circle from 1 to 13, so its centre falls on the path.
    width = height = dotSize + 2;
}

void PatchlineMessageAnimation::paint(juce::Graphics &g, const juce::AffineTransform &transform)
{
    juce::Path dot;
    dot.addEllipse(1, 1, dotSize - 2, dotSize - 2);
    g.setColour(juce::Colour(59, 182, 153).withAlpha(0.77f));
    g.fillPath(dot, transform);
}

} // namespace vyl::editor
