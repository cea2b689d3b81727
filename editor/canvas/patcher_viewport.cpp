/*
 * The canvas viewport: animated scrolling over a 33 ms timer, in equal
 * shares of the distance left so that a retargeted scroll still ends on
 * time; the clamp; the strips outside the visible area; the notice of
 * each change of the visible area to the patcher view; and the scroll
 * steps of the wheel, the scroll bars and the animation.
 */
#include "patcher_viewport.h"

#include "patcher_component.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/symbol.h"
#include "vyl/preferences.h"
#include "vyl/internal/zoom_controller.h"

namespace vyl::editor {

PatcherViewport::PatcherViewport(PatcherComponent *canvas)
    : juce::Viewport(juce::String()), patcherComponent(canvas),
      mappingOverlay(std::make_unique<ParameterMappingOverlay>(canvas))
{
    setWantsKeyboardFocus(false);
    addChildComponent(*mappingOverlay); // shown in mapping mode
}

PatcherViewport::~PatcherViewport()
{
    setViewedComponent(nullptr, false);
    mappingOverlay.reset();
}

int PatcherViewport::getViewPositionX() const
{
    return scrollEndTime ? scrollTargetX : juce::Viewport::getViewPositionX();
}

int PatcherViewport::getViewPositionY() const
{
    return scrollEndTime ? scrollTargetY : juce::Viewport::getViewPositionY();
}

void PatcherViewport::setViewPosition(int x, int y)
{
    if (scrollEndTime) {
        scrollTargetX = x;
        scrollTargetY = y;
        return;
    }
    juce::Viewport::setViewPosition(x, y);
}

void PatcherViewport::setViewPosition(int x, int y, int ms)
{
    stopTimer();
    scrollEndTime = 0;
    if (ms == 0) {
        juce::Viewport::setViewPosition(x, y);
        return;
    }
    scrollEndTime = juce::Time::getMillisecondCounter() + juce::uint32(ms);
    if (scrollEndTime == 0) // the counter wrapped onto the idle mark
        scrollEndTime = 1;
    scrollTargetX = x;
    scrollTargetY = y;
    startTimer(tick_ms);
}

ScrollRepaint *PatcherViewport::getScrollRepaint()
{
    juce::Component *content = getViewedComponent();
    if (!scrollRepaint && content == patcherComponent->getContentComponent() && content->getParentComponent()) {
        scrollRepaint = new ScrollRepaint(*content->getParentComponent(), *patcherComponent->getContentComponent());
        content->getParentComponent()->setCachedComponentImage(scrollRepaint);
    }
    return scrollRepaint;
}

void PatcherViewport::timerCallback()
{
    const auto scrolling = scrollStep();
    int period = getTimerInterval();
    if (period > 0) {
        auto left = static_cast<juce::int32>(scrollEndTime - juce::Time::getMillisecondCounter());
        int remaining = left / period;
        if (remaining > 0) {
            juce::Point<int> at = getViewPosition();
            int stepX = accurate_round(double(scrollTargetX - at.x) / remaining);
            int stepY = accurate_round(double(scrollTargetY - at.y) / remaining);
            if (stepX != 0 || stepY != 0) {
                juce::Viewport::setViewPosition(at.x + stepX, at.y + stepY);
                return;
            }
        }
    }
    juce::Viewport::setViewPosition(scrollTargetX, scrollTargetY);
    stopTimer();
    scrollEndTime = 0;
}

void PatcherViewport::constrainVisibleArea()
{
    juce::Component *content = getViewedComponent();
    if (!constrainViewPosition || !content)
        return;
    int x = getViewPositionX(), y = getViewPositionY();
    int cx = juce::jlimit(0, juce::jmax(0, content->getWidth() - getMaximumVisibleWidth()), x);
    int cy = juce::jlimit(0, juce::jmax(0, content->getHeight() - getMaximumVisibleHeight()), y);
    if (cx != x || cy != y)
        setViewPosition(cx, cy);
}

bool PatcherViewport::keyPressed(const juce::KeyPress &key)
{
    if (preferences_getlong("arrowkeysscrollpatcher") == 0)
        return false;
    return juce::Viewport::keyPressed(key);
}

// The toolkit's wheel handling; only its own scroll is the step, what it
// hands on to the enclosing components is not.
void PatcherViewport::mouseWheelMove(const juce::MouseEvent &e, const juce::MouseWheelDetails &wheel)
{
    if (e.eventComponent != this)
        return;
    {
        const auto scrolling = scrollStep();
        if (useMouseWheelMoveIfNeeded(e, wheel))
            return;
    }
    juce::Component::mouseWheelMove(e, wheel);
}

// The scroll bars' drags, clicks, wheel and keys.  They also tell of every
// change of the visible area made elsewhere, which moves nothing more.
void PatcherViewport::scrollBarMoved(juce::ScrollBar *bar, double newRangeStart)
{
    const juce::Point<int> at = juce::Viewport::getViewPosition();
    if (juce::roundToInt(newRangeStart) == (bar->isVertical() ? at.y : at.x)) {
        juce::Viewport::scrollBarMoved(bar, newRangeStart);
        return;
    }
    const auto scrolling = scrollStep();
    juce::Viewport::scrollBarMoved(bar, newRangeStart);
}

void PatcherViewport::paint(juce::Graphics &g)
{
    int w = getMaximumVisibleWidth(), h = getMaximumVisibleHeight();
    g.setColour(patcherComponent->getCurrentBackgroundColour());
    if (getWidth() > w)
        g.fillRect(w, 0, getWidth() - w, getHeight());
    if (getHeight() > h)
        g.fillRect(0, h, getWidth(), getHeight() - h);
}

void PatcherViewport::visibleAreaChanged(const juce::Rectangle<int> &)
{
    static t_symbol *const visiblecanvasrectnotify = gensym("visiblecanvasrectnotify");
    mappingOverlay->setBounds(getLocalBounds());
    if (t_object *view = patcherComponent->getPatcherView())
        object_method(view, visiblecanvasrectnotify);
    patcherComponent->gripsFollowView();
    // Moved pixels show the content already; what came into view is painted.
    // (The first notice comes with the content: the hook goes in then.)
    ScrollRepaint *repaint = getScrollRepaint();
    if (juce::Component *content = getViewedComponent(); content && !(repaint && repaint->movedPixels()))
        content->repaint();
}

} // namespace vyl::editor
