/*
 * The canvas viewport's scrolling, animated over a 33 ms timer, and the
 * background the content component paints for the view's mode.
 */
#include "canvas_parts.h"

#include "patcher_component.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/symbol.h"

namespace vyl::editor {

int PatcherViewport::getViewPositionX() const
{
    return animating ? to.x : juce::Viewport::getViewPositionX();
}

int PatcherViewport::getViewPositionY() const
{
    return animating ? to.y : juce::Viewport::getViewPositionY();
}

void PatcherViewport::setViewPosition(int x, int y)
{
    if (animating) {
        // Only the target changes: `from`, `started` and `duration` stay, so the scroll still ends
        // at its first deadline, and the next tick continues on the line from the old start to the
        // new target.
        to = {x, y};
        return;
    }
    juce::Viewport::setViewPosition(x, y);
}

void PatcherViewport::setViewPosition(int x, int y, int ms)
{
    stopTimer();
    animating = false;
    if (ms <= 0) {
        juce::Viewport::setViewPosition(x, y);
        return;
    }
    // getViewPosition() gives the position on screen, not the target the overrides above report,
    // so a scroll begun during another starts where the view really is.
    from = getViewPosition();
    to = {x, y};
    started = juce::Time::getMillisecondCounter();
    duration = ms;
    animating = true;
    startTimer(33);
}

void PatcherViewport::timerCallback()
{
    // The unsigned subtraction survives a wrap of the counter, and `duration` is above 0 because
    // setViewPosition() returns early otherwise. 50 ms into a 200 ms scroll from x 100 to 300, t
    // is 0.25 and x is 150.
    double t = juce::jmin(1.0, double(juce::Time::getMillisecondCounter() - started) / duration);
    juce::Point<int> at = from + ((to - from).toDouble() * t).roundToInt();
    juce::Viewport::setViewPosition(at.x, at.y);
    if (t >= 1.0) {
        stopTimer();
        animating = false;
    }
}

void PatcherViewport::constrainVisibleArea()
{
    juce::Component *content = getViewedComponent();
    if (!constrain || !content)
        return;
    juce::Point<int> p = getViewPosition();
    // Content smaller than the view has 0 as its upper limit: 500 wide in a view of 800, x can
    // only be 0.
    int x = juce::jlimit(0, juce::jmax(0, content->getWidth() - getViewWidth()), p.x);
    int y = juce::jlimit(0, juce::jmax(0, content->getHeight() - getViewHeight()), p.y);
    if (x != p.x || y != p.y)
        juce::Viewport::setViewPosition(x, y);
}

void PatcherContentComponent::paint(juce::Graphics &g)
{
    t_symbol *name = gensym(canvas->getLocked() ? "locked_bgcolor" : "editing_bgcolor");
    double rgba[4] = {1, 1, 1, 1};
    object_attr_getdouble_array(canvas->getPatcher(), name, 4, rgba);
    g.fillAll(juce::Colour::fromFloatRGBA(float(rgba[0]), float(rgba[1]), float(rgba[2]), float(rgba[3])));
}

} // namespace vyl::editor
