/*
 * Scrolling with the mouse (see scroll_gesture.h).
 */
#include "scroll_gesture.h"

#include "mouse_modifiers.h"
#include "patcher_component.h"

namespace vyl::editor {

bool ScrollGesture::claimPress(const juce::MouseEvent &e, long mods)
{
    if (!held(mods, MODIFIER_SHIFT) || !held(mods, MODIFIER_COMMAND))
        return false;
    active = true;
    pressed = e.getScreenPosition();
    moved = {};
    return true;
}

void ScrollGesture::dragStep(const juce::MouseEvent &e)
{
    // Measured on the screen: the content moves under the pointer as the
    // view scrolls.
    PatcherViewport &viewport = *canvas.getViewport();
    // The offset is taken from the press, not from the last step, and moved is the part already
    // asked for. Pressed at 100, a pointer at 130 shifts the view by -30; at 140 it shifts by 30 -
    // 40 = -10 more.
    juce::Point<int> d = e.getScreenPosition() - pressed;
    // Held to the end of the function, so that the move below happens within the scroll step.
    const auto scrolling = viewport.scrollStep();
    if (viewport.getViewedComponent())
        viewport.setViewPosition(viewport.getViewPositionX() + moved.x - d.x,
                                 viewport.getViewPositionY() + moved.y - d.y);
    moved = d;
}

bool ScrollGesture::end()
{
    bool was = active;
    active = false;
    return was;
}

void ScrollGesture::scrollPastEdges(const juce::MouseEvent &e)
{
    PatcherViewport &viewport = *canvas.getViewport();
    juce::Point<int> p = e.getEventRelativeTo(&viewport).getPosition();
    int maxW = viewport.getMaximumVisibleWidth(), maxH = viewport.getMaximumVisibleHeight();
    if (p.x >= 1 && p.y >= 1 && p.x < maxW && p.y < maxH)
        return;
    constexpr int repeat_ms = 50, far_overshoot = 504, far_step = 100, divisor = 5;
    // JUCE then repeats the drag event while the pointer rests outside, so scrolling goes on
    // without mouse movement.
    if (juce::Component *c = e.eventComponent)
        c->beginDragAutoRepeat(repeat_ms);
    // With a limit of 400, 450 overshoots by 50 and gives 10, and -20 gives -4; inside the edges
    // an axis gives 0. 504 / 5 is 100, so the speed reaches its cap without a jump.
    auto step = [&](int v, int limit) {
        int over = v < 1 ? v : (v >= limit ? v - limit : 0);
        if (std::abs(over) > far_overshoot)
            return over < 0 ? -far_step : far_step;
        return over / divisor;
    };
    int nx = viewport.getViewPositionX() + step(p.x, maxW);
    int ny = viewport.getViewPositionY() + step(p.y, maxH);
    if (juce::Component *viewed = viewport.getViewedComponent()) {
        // The inner max keeps the range valid when the content is smaller than the view; the
        // position is then 0.
        nx = juce::jlimit(0, std::max(0, viewed->getWidth() - viewport.getViewWidth()), nx);
        ny = juce::jlimit(0, std::max(0, viewed->getHeight() - viewport.getViewHeight()), ny);
    }
    const auto scrolling = viewport.scrollStep();
    viewport.setViewPosition(nx, ny);
}

} // namespace vyl::editor
