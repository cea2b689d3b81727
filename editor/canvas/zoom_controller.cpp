/*
 * The zoom controller's conversions and zoom walk, and the bounds of
 * zoomable components.
 */
#include "vyl/internal/zoom_controller.h"

namespace vyl::editor {

// Maps between canvas coordinates and whole pixels of the world component, and moves zoomable
// components when that mapping changes. ZoomTo and moveWorldOrigin store the new state first, then
// walk the tree from the root, where each ZoomableComponent works out its bounds again from its
// canvas rectangle. The origin is kept out of the transform: it is added after scaling and
// subtracted before the inverse.
ZoomController::ZoomController(juce::Component *root, juce::Component *world)
    : rootComponent(root), worldComponent(world)
{}

void ZoomController::ZoomTo(double factor)
{
    zoomFactor = factor;
    auto f = static_cast<float>(factor);
    transform = juce::AffineTransform::scale(f, f);
    // The walk below reads the transforms, so both are set before it. The factor must not be zero,
    // as such a scale has no inverse.
    inverseTransform = transform.inverted();
    notifyZoom(rootComponent);
}

void ZoomController::notifyZoom(juce::Component *c)
{
    if (!c)
        return;
    // A parent is updated before its children, whose positions are converted relative to it.
    if (auto *z = dynamic_cast<ZoomableComponent *>(c))
        z->updateComponentBounds();
    for (int k = c->getNumChildComponents(); --k >= 0;)
        notifyZoom(c->getChildComponent(k));
}

void ZoomController::moveWorldOrigin(juce::Point<int> origin)
{
    if (origin == worldOrigin)
        return;
    worldOrigin = origin;
    notifyZoom(rootComponent);
}

void ZoomController::canvasToWorld(double x, double y, int &worldX, int &worldY) const
{
    const auto &m = transform;
    // At zoom 2 with origin x 100, canvas x 10.3 scales to 20.6, rounds to 21 and lands at 121.
    worldX = accurate_round(double(m.mat00) * x + double(m.mat01) * y + double(m.mat02)) + worldOrigin.x;
    worldY = accurate_round(double(m.mat10) * x + double(m.mat11) * y + double(m.mat12)) + worldOrigin.y;
}

void ZoomController::worldToCanvas(int worldX, int worldY, double &x, double &y) const
{
    const auto &m = inverseTransform;
    // The rounding is not undone: world x 121 with origin 100 at zoom 2 gives 10.5, not the 10.3
    // it came from.
    double px = worldX - worldOrigin.x, py = worldY - worldOrigin.y;
    x = double(m.mat00) * px + double(m.mat01) * py + double(m.mat02);
    y = double(m.mat10) * px + double(m.mat11) * py + double(m.mat12);
}

void ZoomController::canvasToComponentPosition(juce::Component *c, double x, double y, int &outX, int &outY) const
{
    juce::Point<int> w;
    canvasToWorld(x, y, w.x, w.y);
    if (c && c != worldComponent)
        w = c->getLocalPoint(worldComponent, w);
    outX = w.x;
    outY = w.y;
}

void ZoomController::componentPositionToCanvas(juce::Component *c, int x, int y, double &outX, double &outY) const
{
    juce::Point<int> w(x, y);
    if (c && c != worldComponent)
        w = worldComponent->getLocalPoint(c, w);
    worldToCanvas(w.x, w.y, outX, outY);
}

void ZoomableComponent::paint(juce::Graphics &g)
{
    hasBeenPainted = true;
    paint(g, zoomController->transform);
}

void ZoomableComponent::paintOverChildren(juce::Graphics &g)
{
    paintOverChildren(g, zoomController->transform);
}

juce::Rectangle<int> ZoomableComponent::getComponentBounds()
{
    double x = 0, y = 0, w = 0, h = 0;
    getBoundsCanvasRelative(x, y, w, h);
    juce::Component *parent = getParentComponent();
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    zoomController->canvasToComponentPosition(parent, x, y, x0, y0);
    // The size is the difference of two rounded corners, so neighbours that touch on the canvas
    // touch in pixels too. At zoom 1.1 with origin 0, x 3 and width 3 give edges 3 and 7, hence
    // width 4.
    zoomController->canvasToComponentPosition(parent, x + w, y + h, x1, y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

void ZoomableComponent::updateComponentBounds()
{
    juce::Rectangle<int> bounds = getComponentBounds();
    auto &animator = juce::Desktop::getInstance().getAnimator();
    if (zoomController->animationTime != 0 && isShowing()) {
        animator.animateComponent(this, bounds, 1.0f, zoomController->animationTime, false, 1.0, 1.0);
        return;
    }
    // A running animation is stopped first, or it would go on moving the component away from the
    // bounds set next.
    animator.cancelAnimation(this, true);
    setBounds(bounds);
}

} // namespace vyl::editor
