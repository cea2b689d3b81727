/*
 * A cord-end handle: where it sits along the cord's drawn path, its round
 * outline and hit test, its colours, and its mouse, which it passes on to
 * the canvas.  A handle deleted in the middle of a press or hover leaves
 * the canvas to finish that gesture one message-loop turn later: a
 * destructor may run inside the very canvas call that freed the cord.
 */
#include "patchline_handle_component.h"

#include <algorithm>

#include "patcher_component.h"
#include "patchline_component.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/symbol.h"
#include "vyl/jpatchline.h"

namespace vyl::editor {

namespace {

// Places a handle on its cord and relays its mouse. getBoundsCanvasRelative does the geometry: it
// sets the centre and colours and drops the outline, which hitTest and paint rebuild from that
// centre when they next need it. Move, down, drag and up are turned into the canvas content's
// coordinates and passed straight to the canvas. The press and the release may delete the handle,
// so both touch members afterwards only behind a SafePointer. mouseDown saves the canvas's press
// serial, by which the destructor tells its own press from a later one.
constexpr float k_diameter = 6.0f;
constexpr float k_bounds = 12.0f;
constexpr double k_long_cord = 17.4, k_inset = 3.6;

// The point list is fetched only to be counted: two atoms make one point, so 8 atoms give 4. The
// atom block is freed here, and a failed query counts as 0 points, which gives the handle empty
// bounds.
long point_count(t_object *line)
{
    static t_symbol *const allpoints = gensym("allpoints");
    long n = 0;
    t_atom *atoms = nullptr;
    if (object_attr_getvalueof(line, allpoints, &n, &atoms) != KERNEL_ERR_NONE)
        return 0;
    sysmem_freeptr(atoms);
    return n / 2;
}

} // namespace

PatchlineHandleComponent::PatchlineHandleComponent(PatcherComponent *canvas, PatchlineComponent *cord, int e)
    : ZoomableComponent(canvas->getZoomController()), owner(cord), patcherComponent(canvas), end(e)
{
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    setVisible(false);
    canvas->getHideWhenDraggingLayer()->addChildComponent(this);
    setVisible(!canvas->getGestures().cordMaking.isReconnecting());
    // visibilityChanged places the handle only while it is showing, so one kept hidden during a
    // reconnection gets its bounds from this call.
    updateComponentBounds();
}

PatchlineHandleComponent::~PatchlineHandleComponent()
{
    if (mouseIsDown || mouseOver) {
        // Finish the gesture later, and only the press this handle began.
        juce::Component::SafePointer<PatcherComponent> canvas(patcherComponent);
        // The callback runs when this handle is gone, so it works on copies of the members.
        bool pressed = mouseIsDown, hovered = mouseOver;
        unsigned serial = pressSerial;
        juce::Point<float> at = centre;
        juce::Time downTime = mouseDownTime;
        juce::MessageManager::callAsync([canvas, pressed, hovered, serial, at, downTime] {
            PatcherComponent *c = canvas.getComponent();
            if (!c)
                return;
            // A handle that began press 7 releases only press 7: if the canvas has left that
            // press, or has gone on to press 8, no release is sent.
            if (pressed && c->insideMouseDown && c->pressSerial == serial) {
                juce::Component *content = c->getContentComponent();
                int x = 0, y = 0;
                c->canvasToComponentPosition(content, at.x, at.y, x, y);
                juce::Point<float> p{float(x), float(y)};
                juce::MouseEvent up(juce::Desktop::getInstance().getMainMouseSource(), p,
                                    juce::ModifierKeys::currentModifiers, 0.0f, 0, 0, 0, 0, content, content,
                                    juce::Time::getCurrentTime(), p, downTime, 1, false);
                c->mouseUp(up);
            }
            if (hovered)
                c->updateMouseNearParameters(HITTEST_NONE, nullptr, 0);
        });
    }
}

t_object *PatchlineHandleComponent::getBox() const
{
    if (!owner || !owner->line)
        return nullptr;
    return end == 0 ? jpatchline_get_box1(owner->line) : jpatchline_get_box2(owner->line);
}

long PatchlineHandleComponent::getIndex() const
{
    if (!owner || !owner->line)
        return -1;
    return end == 0 ? jpatchline_get_outletnum(owner->line) : jpatchline_get_inletnum(owner->line);
}

juce::MouseEvent PatchlineHandleComponent::forCanvas(const juce::MouseEvent &e) const
{
    return e.getEventRelativeTo(patcherComponent->getContentComponent());
}

void PatchlineHandleComponent::mouseMove(const juce::MouseEvent &e)
{
    updateMouseCursor();
    patcherComponent->mouseMove(forCanvas(e));
}

void PatchlineHandleComponent::mouseEnter(const juce::MouseEvent &)
{
    mouseOver = true;
    updateMouseCursor();
    patcherComponent->getGestures().cordEnd.setHandle(this);
    repaint();
}

void PatchlineHandleComponent::mouseExit(const juce::MouseEvent &)
{
    // Another handle may have registered itself before this exit arrives, so only this handle's
    // own entry is cleared.
    if (patcherComponent->getGestures().cordEnd.getHandle() == this)
        patcherComponent->getGestures().cordEnd.setHandle(nullptr);
    mouseOver = false;
    repaint();
}

void PatchlineHandleComponent::mouseDown(const juce::MouseEvent &e)
{
    // Set before the canvas call, so that a handle deleted inside it reaches its destructor with
    // the press still marked.
    mouseIsDown = true;
    mouseDownTime = e.mouseDownTime;
    juce::Component::SafePointer<PatchlineHandleComponent> alive(this);
    patcherComponent->mouseDown(forCanvas(e));
    if (alive)
        pressSerial = patcherComponent->pressSerial;
}

void PatchlineHandleComponent::mouseDrag(const juce::MouseEvent &e)
{
    patcherComponent->mouseDrag(forCanvas(e));
}

void PatchlineHandleComponent::mouseUp(const juce::MouseEvent &e)
{
    juce::Component::SafePointer<PatchlineHandleComponent> alive(this);
    patcherComponent->mouseUp(forCanvas(e));
    if (alive)
        mouseIsDown = false;
}

void PatchlineHandleComponent::updateMouseCursor()
{
    setMouseCursor(juce::ModifierKeys::currentModifiers.isAltDown() ? juce::MouseCursor::CopyingCursor
                                                                    : juce::MouseCursor::NormalCursor);
}

void PatchlineHandleComponent::visibilityChanged()
{
    if (isShowing())
        updateComponentBounds();
}

bool PatchlineHandleComponent::hitTest(int x, int y)
{
    if (!path)
        updatePath();
    if (!path || path->isEmpty())
        return false;
    double cx = 0, cy = 0;
    // The bounds are 12 units wide but the circle only 6, so a point 5 units from the centre lies
    // within the bounds and still misses.
    patcherComponent->componentPositionToCanvas(this, x, y, cx, cy);
    // Inside the circle, the line to its centre crosses no part of the outline.
    return !path->intersectsLine({float(cx), float(cy), centre.x, centre.y}, 1.0f);
}

void PatchlineHandleComponent::paint(juce::Graphics &g, const juce::AffineTransform &transform)
{
    if (isMouseButtonDown())
        return;
    if (!path)
        updatePath();
    if (!path)
        return;
    int ox = 0, oy = 0;
    patcherComponent->canvasToComponentPosition(this, 0, 0, ox, oy);
    double z = patcherComponent->getZoomFactor();
    // The outline is in canvas units, so it is scaled by the zoom and then moved to where the
    // canvas origin falls in this component. At zoom 2 with the origin at (-200, -100), canvas
    // point (103, 56) is drawn at (6, 12).
    g.addTransform(juce::AffineTransform::scale(float(z)).translated(float(ox), float(oy)));
    juce::ignoreUnused(transform);
    g.setColour(mouseOver ? fillColour.withAlpha(1.0f) : fillColour);
    g.fillPath(*path);
    g.setColour(outlineColour);
    g.strokePath(*path, juce::PathStrokeType(1.0f));
}

void PatchlineHandleComponent::updatePath()
{
    path = std::make_unique<juce::Path>();
    path->addEllipse(centre.x - k_diameter / 2, centre.y - k_diameter / 2, k_diameter, k_diameter);
}

void PatchlineHandleComponent::getBoundsCanvasRelative(double &x, double &y, double &width, double &height)
{
    x = y = width = height = 0;
    t_object *line = owner ? owner->line : nullptr;
    long points = line ? point_count(line) : 0;
    // Without a drawable cord the rectangle is empty, and the centre, colours and outline stay as
    // they were.
    if (!line || points < 2 || points <= end || !jpatchline_getpath(line))
        return;
    juce::Path drawn = patchline_toolkit_path(line);
    double length = drawn.getLength();
    // The offset of a 6-unit span from the cord's end. Length 30 gives 3.6, length 14 gives 1,
    // length 10 gives -1, and length 4 stops at -3. Below 12 the two spans no longer fit end to
    // end on the cord, and the offset turns negative.
    double d = length >= k_long_cord ? k_inset : std::max((length - 12) / 2, -3.0);
    outlineColour = end == 0 ? juce::Colours::darkgreen : juce::Colours::darkred;
    fillColour = (end == 0 ? juce::Colours::lightgreen : juce::Colours::red).withAlpha(0.3f);
    if (d >= 0) {
        // On a cord of length 30 the outlet span runs from 3.6 to 9.6 and the inlet span from 20.4
        // to 26.4.
        double from = end == 0 ? d : length - d - 6;
        tip = drawn.getPointAlongPath(float(from));
        along = drawn.getPointAlongPath(float(from + 6));
    } else {
        // A negative offset stands the span upright at the cord's end. With -1 and an outlet end
        // at y 50 it runs from 49 to 55, centre 52; an inlet end at y 60 gives 55 to 61, centre
        // 58. At -3 the centre falls on the end itself.
        juce::Point<float> p = end == 0 ? drawn.getPointAlongPath(0) : drawn.getPointAlongPath(float(length));
        float fd = float(d);
        tip = end == 0 ? juce::Point<float>{p.x, p.y + fd} : juce::Point<float>{p.x, p.y - fd - 6};
        along = end == 0 ? juce::Point<float>{p.x, p.y + fd + 6} : juce::Point<float>{p.x, p.y - fd};
    }
    juce::Point<float> towards = along - tip;
    float span = towards.getDistanceFromOrigin();
    // The centre lies 3 units from tip towards along; when the two coincide, tip is used, which
    // avoids a division by zero.
    centre = span > 0 ? tip + towards * (3.0f / span) : tip;
    x = centre.x - k_bounds / 2;
    y = centre.y - k_bounds / 2;
    width = height = k_bounds;
    path.reset();
}

} // namespace vyl::editor
