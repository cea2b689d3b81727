/*
 * Where a cord-end handle sits and how it looks: a 6-unit circle placed
 * along the cord's drawn path, hit only inside that circle, and the mouse
 * handed on to the canvas in its own coordinates.
 */
#include "patchline_handle_component.h"

#include <algorithm>

#include "patchline_component.h"
#include "patcher_component.h"
#include "vyl/jpatchline.h"

namespace vyl::editor {

namespace {

constexpr float k_diameter = 6.0f;
constexpr float k_bounds = 12.0f;
/* Cords at least this long keep the handle this far inside from the end. */
constexpr float k_long_cord = 17.4f;
constexpr float k_inset = 3.6f;

} // namespace

PatchlineHandleComponent::PatchlineHandleComponent(PatcherComponent *canvas, PatchlineComponent *line, int pointIndex)
    : ZoomableComponent(canvas->getZoomController()), owner(line), patcherComponent(canvas), pointIndex(pointIndex),
      end(pointIndex == 0 ? 0 : 1)
{
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    canvas->getHideWhenDraggingLayer()->addChildComponent(this);
    setVisible(!canvas->reconnectMode);
    updateComponentBounds();
}

/* A handle that goes in the middle of a gesture (its cord was removed)
   still ends the gesture on the canvas. */
PatchlineHandleComponent::~PatchlineHandleComponent()
{
    if (mouseIsDown || mouseOver) {
        juce::MouseInputSource source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::Point<float> at = getLocalBounds().getCentre().toFloat();
        const juce::Time now = juce::Time::getCurrentTime();
        const juce::MouseEvent e(source, at, juce::ModifierKeys::currentModifiers, 0, 0, 0, 0, 0, this, this, now, at,
                                 mouseIsDown ? mouseDownTime : now, 1, false);
        if (mouseIsDown)
            patcherComponent->mouseUp(toCanvas(e));
        if (mouseOver)
            patcherComponent->mouseExit(toCanvas(e));
    }
    if (patcherComponent->activePatchlineHandle == this)
        patcherComponent->activePatchlineHandle = nullptr;
}

t_object *PatchlineHandleComponent::line() const
{
    return owner ? owner->getObject() : nullptr;
}

t_object *PatchlineHandleComponent::getBox() const
{
    t_object *l = line();
    if (!l)
        return nullptr;
    return end == 0 ? jpatchline_get_box1(l) : jpatchline_get_box2(l);
}

long PatchlineHandleComponent::getIndex() const
{
    t_object *l = line();
    if (!l)
        return -1;
    return end == 0 ? jpatchline_get_outletnum(l) : jpatchline_get_inletnum(l);
}

juce::MouseEvent PatchlineHandleComponent::toCanvas(const juce::MouseEvent &e) const
{
    return e.getEventRelativeTo(patcherComponent);
}

void PatchlineHandleComponent::updateMouseCursor()
{
    setMouseCursor(juce::ModifierKeys::currentModifiers.isAltDown() ? juce::MouseCursor::CopyingCursor
                                                                    : juce::MouseCursor::NormalCursor);
}

void PatchlineHandleComponent::mouseEnter(const juce::MouseEvent &)
{
    mouseOver = true;
    updateMouseCursor();
    patcherComponent->activePatchlineHandle = this;
}

void PatchlineHandleComponent::mouseExit(const juce::MouseEvent &)
{
    if (patcherComponent->activePatchlineHandle == this)
        patcherComponent->activePatchlineHandle = nullptr;
    mouseOver = false;
}

void PatchlineHandleComponent::mouseMove(const juce::MouseEvent &e)
{
    updateMouseCursor();
    patcherComponent->mouseMove(toCanvas(e));
}

void PatchlineHandleComponent::mouseDown(const juce::MouseEvent &e)
{
    mouseIsDown = true;
    mouseDownTime = e.mouseDownTime;
    patcherComponent->mouseDown(toCanvas(e));
}

void PatchlineHandleComponent::mouseDrag(const juce::MouseEvent &e)
{
    patcherComponent->mouseDrag(toCanvas(e));
}

void PatchlineHandleComponent::mouseUp(const juce::MouseEvent &e)
{
    patcherComponent->mouseUp(toCanvas(e));
    mouseIsDown = false;
}

void PatchlineHandleComponent::visibilityChanged()
{
    if (isShowing())
        updateComponentBounds();
}

void PatchlineHandleComponent::updatePath()
{
    path = std::make_unique<juce::Path>();
    path->addEllipse(centre.x - k_diameter / 2, centre.y - k_diameter / 2, k_diameter, k_diameter);
}

bool PatchlineHandleComponent::hitTest(int x, int y)
{
    if (!path)
        updatePath();
    if (!path || path->isEmpty())
        return false;
    double cx = 0, cy = 0;
    zoomController->componentPositionToCanvas(this, x, y, cx, cy);
    return !path->intersectsLine({juce::Point<float>(float(cx), float(cy)), centre});
}

void PatchlineHandleComponent::paint(juce::Graphics &g, const juce::AffineTransform &transform)
{
    if (mouseIsDown)
        return;
    if (!path)
        updatePath();
    const juce::Point<int> origin = zoomController->worldOrigin;
    const juce::AffineTransform t = transform.translated(float(origin.x - getX()), float(origin.y - getY()));
    g.setColour(mouseOver ? fillColour.withAlpha(1.0f) : fillColour);
    g.fillPath(*path, t);
    g.setColour(outlineColour);
    g.strokePath(*path, juce::PathStrokeType(1.0f), t);
}

/* The handle sits `d` inside the cord from its end; a cord too short for
   that gets the handle upright at its end. */
void PatchlineHandleComponent::place(const juce::Path &drawn)
{
    const float length = drawn.getLength();
    const float d = length >= k_long_cord ? k_inset : std::max((length - 12.0f) / 2.0f, -3.0f);
    if (d >= 0) {
        const float from = end == 0 ? d : length - d - k_diameter;
        tip = drawn.getPointAlongPath(from);
        along = drawn.getPointAlongPath(from + k_diameter);
        return;
    }
    const juce::Point<float> at = drawn.getPointAlongPath(end == 0 ? 0.0f : length);
    tip = end == 0 ? at.translated(0, d) : at.translated(0, -d - k_diameter);
    along = tip.translated(0, k_diameter);
}

void PatchlineHandleComponent::getBoundsCanvasRelative(double &x, double &y, double &width, double &height)
{
    x = y = width = height = 0;
    t_object *l = line();
    double px = 0, py = 0;
    if (!l || !owner->getPoint(1, px, py)) // fewer than two points
        return;
    const juce::Path drawn = patchline_toolkit_path(l);
    if (drawn.isEmpty())
        return;
    const bool outletEnd = end == 0;
    outlineColour = outletEnd ? juce::Colours::darkgreen : juce::Colours::darkred;
    fillColour = (outletEnd ? juce::Colours::lightgreen : juce::Colours::red).withAlpha(0.3f);
    place(drawn);
    const juce::Point<float> towards = along - tip;
    const float distance = towards.getDistanceFromOrigin();
    centre = distance > 0 ? tip + towards * (3.0f / distance) : tip;
    x = centre.x - k_bounds / 2;
    y = centre.y - k_bounds / 2;
    width = height = k_bounds;
    path.reset();
}

} // namespace vyl::editor
