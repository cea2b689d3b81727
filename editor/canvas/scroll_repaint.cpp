/*
 * The repaint of a canvas scroll (see scroll_repaint.h).  A step that can
 * move pixels first paints what the window waits for, so that the pixels
 * it moves are current; it waits for the content's repaint of its old
 * place (held back) and of its new one, which comes once the content has
 * moved: the pixels the view keeps then move on the display, and that
 * repaint is dropped.
 */
#include "scroll_repaint.h"

#include "native_scroll.h"
#include "patcher_content_component.h"
#include "vyl/internal/jstyle.h"

namespace vyl::editor {

ScrollRepaint::Step::Step(ScrollRepaint *r)
{
    if (!r || r->state != State::idle || !r->canMovePixels() || !native_paint_pending_now(*r->holder.getPeer()))
        return;
    repaint = r;
    r->state = State::waiting;
    r->from = r->content.getBounds();
    r->held = {};
    r->again.clear();
}

ScrollRepaint::Step::~Step()
{
    if (!repaint)
        return;
    const State was = repaint->state;
    repaint->state = State::idle;
    if (was == State::waiting && !repaint->held.isEmpty())
        repaint->holder.repaint(repaint->held);
    if (was == State::moved)
        repaint->paintComingIntoView();
}

// What came into view shows with the pixels moved, not a frame later.
void ScrollRepaint::paintComingIntoView()
{
    juce::ComponentPeer *peer = holder.getPeer();
    if (!peer)
        return;
    for (const juce::Rectangle<int> &r : again)
        peer->getComponent().repaint(r);
    again.clear();
    native_paint_pending_now(*peer);
}

// The boxes of one paint read the same styles: their answers are kept for
// the paint (and dropped by any change of a style meanwhile).
void ScrollRepaint::paint(juce::Graphics &g)
{
    const juce::ScopedValueSetter<bool> inside(painting, true);
    style_memo_open();
    holder.paintEntireComponent(g, false);
    style_memo_close();
}

bool ScrollRepaint::invalidate(const juce::Rectangle<int> &area)
{
    if (state != State::waiting)
        return true;
    const juce::Rectangle<int> now = content.getBounds();
    const bool own = area == now.getIntersection(holder.getLocalBounds());
    if (own && now == from && held.isEmpty()) {
        held = area;
        return false;
    }
    if (own && now.withZeroOrigin() == from.withZeroOrigin() && now != from && movePixels(now))
        return false;
    state = State::passing;
    if (!held.isEmpty())
        holder.repaint(held);
    return true;
}

bool ScrollRepaint::canMovePixels() const
{
    juce::ComponentPeer *peer = holder.getPeer();
    if (painting || !peer || !holder.isShowing() || content.getParentComponent() != &holder)
        return false;
    if ((peer->getStyleFlags() & juce::ComponentPeer::windowIsSemiTransparent) != 0 || peer->isMinimised() ||
        peer->getPlatformScaleFactor() != 1.0 ||
        juce::Component::getApproximateScaleFactorForComponent(&holder) != 1.0f)
        return false;
    // Pixels blended with what lies behind, or kept in an image of an
    // enclosing component, would not move alike.
    for (const juce::Component *c = &content; c; c = c->getParentComponent())
        if (c->isTransformed() || c->getAlpha() < 1.0f || (c != &holder && c->getCachedComponentImage()))
            return false;
    return true;
}

bool ScrollRepaint::movePixels(juce::Rectangle<int> to)
{
    const juce::Point<int> by = to.getPosition() - from.getPosition();
    const juce::Rectangle<int> seen = visibleArea();
    const juce::Rectangle<int> kept = seen.getIntersection(seen + by).getIntersection(to);
    if (kept.isEmpty() || !content.paintsAlikeWhenScrolled(-from.getPosition(), -to.getPosition()))
        return false;
    juce::ComponentPeer *peer = holder.getPeer();
    juce::Component &window = peer->getComponent();
    const juce::Point<int> inWindow = window.getLocalPoint(&holder, juce::Point<int>());
    if (!native_move_pixels(*peer, kept - by + inWindow, by, again))
        return false;
    state = State::moved;
    juce::RectangleList<int> view(seen);
    view.subtract(kept);
    for (const juce::Rectangle<int> &over : fixedOverlays(seen)) {
        view.add(over);
        view.add((over + by).getIntersection(seen));
    }
    view.offsetAll(inWindow);
    again.add(view);
    return true;
}

// The holder's area that its enclosing components let be seen.
juce::Rectangle<int> ScrollRepaint::visibleArea() const
{
    juce::Rectangle<int> seen = holder.getLocalBounds();
    for (juce::Component *c = holder.getParentComponent(); c; c = c->getParentComponent())
        seen = seen.getIntersection(holder.getLocalArea(c, c->getLocalBounds()));
    return seen;
}

// What is painted over the holder without scrolling with the content:
// the shown components in front of it or of an enclosing component (scroll
// bars that lie over the content, overlays, screens).
juce::RectangleList<int> ScrollRepaint::fixedOverlays(juce::Rectangle<int> within) const
{
    juce::RectangleList<int> over;
    for (const juce::Component *c = &holder; c->getParentComponent(); c = c->getParentComponent()) {
        juce::Component *parent = c->getParentComponent();
        for (int k = parent->getIndexOfChildComponent(c) + 1; k < parent->getNumChildComponents(); ++k)
            if (juce::Component *front = parent->getChildComponent(k); front->isVisible())
                over.add(holder.getLocalArea(parent, front->getBounds()).getIntersection(within));
    }
    return over;
}

} // namespace vyl::editor
