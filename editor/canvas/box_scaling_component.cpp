/*
 * The scaling tool's frame, handles and gestures.  Every drag step maps
 * each box, and each mid-point of the cords among the boxes, from where it
 * was when the gesture began, so rounding never piles up; the canvas's box
 * move opens the transaction and records the final rectangles.
 */
#include "box_scaling_component.h"

#include <cmath>
#include <cstdio>

#include "vyl/internal/bubble_component.h"
#include "patcher_component.h"
#include "sizing_edges.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jclue.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/symbol.h"
#include "vyl/jbox.h"
#include "vyl/mess.h"
#include "vyl/jpatcher.h"
#include "vyl/preferences.h"
#include "vyl/translation.h"

namespace vyl::editor {
namespace {

// The hit test walks this order and takes the first match, so where handles overlap on a tiny
// frame the earlier one wins, top-left first.
constexpr SizingMode k_handles[] = {SIZING_TOPLEFT,     SIZING_TOP,    SIZING_TOPRIGHT,   SIZING_RIGHT,
                                    SIZING_BOTTOMRIGHT, SIZING_BOTTOM, SIZING_BOTTOMLEFT, SIZING_LEFT};

juce::MouseCursor cursor_for(SizingMode m)
{
    switch (m) {
    case SIZING_TOPLEFT:
    case SIZING_BOTTOMRIGHT: return juce::MouseCursor::TopLeftCornerResizeCursor;
    case SIZING_TOPRIGHT:
    case SIZING_BOTTOMLEFT: return juce::MouseCursor::TopRightCornerResizeCursor;
    case SIZING_TOP:
    case SIZING_BOTTOM: return juce::MouseCursor::UpDownResizeCursor;
    case SIZING_RIGHT:
    case SIZING_LEFT: return juce::MouseCursor::LeftRightResizeCursor;
    default: return juce::MouseCursor::DraggingHandCursor;
    }
}

/* Nearest integer, halves to the even neighbour. */
float nearest(float v)
{
    return std::nearbyint(v);
}

// Carries v from the span that starts at start and is length long to the span newStart..newEnd;
// newEnd is an edge, not a size. With v 30, start 10, length 40 and a new span of 10..90 the
// result is 10 + 20 * 80 / 40 = 50. The length must not be zero, which dragScale checks before any
// mapping.
double map(double v, double newStart, double newEnd, double start, double length)
{
    return newStart + (v - start) * (newEnd - newStart) / length;
}

// Index order is x, y, width, height, font size (0 to 4); k is not range-checked.
const juce::Identifier &start_property(int k)
{
    static const juce::Identifier *const ids[] = {&BoxMoveGesture::PROP_START_X, &BoxMoveGesture::PROP_START_Y,
                                                  &BoxMoveGesture::PROP_START_WIDTH, &BoxMoveGesture::PROP_START_HEIGHT,
                                                  &BoxMoveGesture::PROP_START_FONTSIZE};
    return *ids[k];
}

double start_value(juce::Component *c, int k)
{
    // A property that was never set reads as 0, which scaleBox uses to tell that a font size has
    // not been stored yet.
    return c->getProperties().getWithDefault(start_property(k), 0.0);
}

} // namespace

// In mode 2 the count and atoms are ignored, as the tool picks its own boxes. Otherwise the given
// list is used, or the canvas's selection when none is given. With show false the component gets
// no parent here.
BoxScalingComponent::BoxScalingComponent(PatcherComponent *canvas, Mode mode, long count, t_atom *atoms, bool show)
    : ZoomableComponent(canvas->getZoomController()), patcherComponent(canvas), scaleMode(mode)
{
    setMouseClickGrabsKeyboardFocus(false);
    setWantsKeyboardFocus(false);
    PatcherLayerComponent *layer = nullptr;
    if (mode == MOVE_BELOW_AND_RIGHT) {
        layer = canvas->getPatchingToolsLayer();
        double x = 0, y = 0;
        canvas->worldToCanvas(canvas->mouseDownPoint.x, canvas->mouseDownPoint.y, x, y);
        // The square's corner must be in place before the selection runs, because the boxes are
        // compared with rect.x and rect.y.
        rect = {x, y, 20.0, 20.0};
        selectObjectsBelowAndToTheRight();
    } else {
        layer = canvas->getHideWhenDraggingLayer();
        if (count > 0 && atoms) {
            updateBoxes(count, atoms);
        } else {
            long n = 0;
            t_atom *selected = nullptr;
            canvas->getSelectedBoxes(&n, &selected);
            updateBoxes(n, selected);
            // updateBoxes has copied the object pointers out by now, so the atom array can go.
            sysmem_freeptr(selected);
        }
    }
    if (show && layer) {
        layer->addAndMakeVisible(this);
        // updateBoxes skipped the bounds because there was no parent yet, so they are worked out
        // here.
        updateComponentBounds();
    }
}

BoxScalingComponent::~BoxScalingComponent()
{
    freeScaleAssistanceComponent();
}

void BoxScalingComponent::updateBoxes(long count, t_atom *atoms)
{
    if (scaleMode == MOVE_BELOW_AND_RIGHT)
        return;
    // Both lists are rebuilt together, so that the cords always belong to the current boxes. Atoms
    // without an object are dropped, and an empty box list leaves the cord list empty too.
    boxes.clear();
    lines.clear();
    for (long k = 0; atoms && k < count; ++k)
        if (auto *box = static_cast<t_object *>(atom_getobj(atoms + k)))
            boxes.push_back(box);
    long n = 0;
    t_atom *found = nullptr;
    if (patcherComponent && !boxes.empty() &&
        jpatcher_getfullyconnectedlines(patcherComponent->getPatcher(), long(boxes.size()), boxes.data(), &n, &found) ==
            KERNEL_ERR_NONE)
        for (long k = 0; k < n; ++k)
            lines.push_back(static_cast<t_object *>(atom_getobj(found + k)));
    sysmem_freeptr(found);
    // The old frame is void; getBoundsCanvasRelative fills it again from the span of the new
    // boxes, and with no boxes it stays zero.
    rect = {0, 0, 0, 0};
    if (getParentComponent())
        updateComponentBounds();
}

void BoxScalingComponent::setWantsRectangles(bool on)
{
    if (wantsRectangles == on)
        return;
    wantsRectangles = on;
    repaint();
}

// Each handle is centred on its corner or edge middle, so it reaches half its side outside the
// frame: with a width of 100 and a side of 6 the top row starts at x -3, 47 and 97. SIZING_MOVE is
// the exception, as it gives the whole frame in canvas coordinates instead of a place relative to
// it.
t_rect BoxScalingComponent::getRectangleBounds(SizingMode mode) const
{
    const float w = float(rect.width), h = float(rect.height), s = handleSize, h2 = s / 2;
    float x = 0, y = 0;
    switch (mode) {
    case SIZING_TOPLEFT: x = -h2, y = -h2; break;
    case SIZING_TOP: x = w / 2 - h2, y = -h2; break;
    case SIZING_TOPRIGHT: x = w - h2, y = -h2; break;
    case SIZING_RIGHT: x = w - h2, y = nearest(h / 2) - h2; break;
    case SIZING_BOTTOMRIGHT: x = w - h2, y = h - h2; break;
    case SIZING_BOTTOM: x = nearest(w / 2) - h2, y = h - h2; break;
    case SIZING_BOTTOMLEFT: x = -h2, y = h - h2; break;
    case SIZING_LEFT: x = -h2, y = h / 2 - h2; break;
    case SIZING_MOVE: return {rect.x, rect.y, w, h};
    default: return {0, 0, 0, 0};
    }
    return {x, y, s, s};
}

SizingMode BoxScalingComponent::sizingModeForPosition(int px, int py) const
{
    const double zoom = zoomController->zoomFactor;
    // Dividing by the zoom and taking off the margin puts the origin at the frame's top-left,
    // where getRectangleBounds measures from. At zoom 2 a pixel x of 12 becomes 12 / 2 - 6 = 0,
    // the middle of the left handles.
    const float cx = float(px / zoom - margin), cy = float(py / zoom - margin);
    for (SizingMode m : k_handles) {
        t_rect r = getRectangleBounds(m);
        if (cx >= r.x && cx < r.x + r.width && cy >= r.y && cy < r.y + r.height)
            return m;
    }
    // Tested after the handles so that they win over the move area, which covers the whole
    // component, margin included.
    if (allowMoveSizingMode && px >= 0 && px < getWidth() && py >= 0 && py < getHeight())
        return SIZING_MOVE;
    return SIZING_NONE;
}

bool BoxScalingComponent::hitTest(int x, int y)
{
    // Where no mode applies the mouse goes through to whatever lies beneath; with the move mode
    // switched off, only the handles catch it.
    return sizingModeForPosition(x, y) != SIZING_NONE;
}

void BoxScalingComponent::mouseMove(const juce::MouseEvent &e)
{
    SizingMode m = sizingModeForPosition(e.x, e.y);
    if (m != SIZING_NONE)
        setMouseCursor(cursor_for(m));
}

void BoxScalingComponent::mouseExit(const juce::MouseEvent &)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
}

// More than a getter: outside mode 2 it refreshes rect from where the boxes really are, so the
// frame follows the boxes and not the mouse. The margin added on each side leaves room for the
// halves of the handles that stick out. In mode 2 rect is kept by dragMove.
void BoxScalingComponent::getBoundsCanvasRelative(double &x, double &y, double &width, double &height)
{
    if (scaleMode != MOVE_BELOW_AND_RIGHT && !boxes.empty() && patcherComponent)
        jpatcher_boxspan(patcherComponent->getPatcher(), patcherComponent->getPatcherView(), long(boxes.size()),
                         boxes.data(), &rect);
    x = rect.x - margin;
    y = rect.y - margin;
    width = rect.width + 2 * margin;
    height = rect.height + 2 * margin;
    // Reported from here because rect has just been refreshed, so the figures shown are those of
    // the boxes as they now stand.
    if (dragging && scaleMode != MOVE_BELOW_AND_RIGHT)
        reportChange();
}

bool BoxScalingComponent::effectiveScaling() const
{
    // Command flips the mode: mode 0 scales sizes unless it is held, and mode 1 scales them only
    // while it is held.
    return (scaleMode == SCALE_OBJECTS) != commandHeld;
}

/* The words come from the translation table; the info text is formatted
   byte-wise so that translated (UTF-8) words pass through whole. */
void BoxScalingComponent::reportChange()
{
    char info[256];
    const char *action, *title;
    // A move reports the offset from startRect, a stretch the size as a percentage of it: 200 wide
    // at the press and 250 now reads 125.0%. A side that began at zero reads 0 instead of being
    // divided by.
    if (currentHandle == SIZING_MOVE) {
        std::snprintf(info, sizeof info, "\xce\x94x=%.0f \xce\x94y=%.0f", rect.x - startRect.x, rect.y - startRect.y);
        action = "move";
        title = "Move Objects";
    } else {
        const double w = startRect.width ? rect.width / startRect.width * 100 : 0;
        const double h = startRect.height ? rect.height / startRect.height * 100 : 0;
        std::snprintf(info, sizeof info, "%s=%.1f%% %s=%.1f%%", str_tr("width"), w, str_tr("height"), h);
        action = effectiveScaling() ? "scale" : "scale spacing";
        title = effectiveScaling() ? "Scale Objects" : "Scale Object Spacing";
    }
    // The same figures go either to the bubble beside the frame, with the short action word, or to
    // the clue text, with the title.
    if (preferences_getchar("layoutbubbles"))
        showScaleAssistanceComponentAt(rect,
                                       juce::String::fromUTF8(str_tr(action)) + ": " + juce::String::fromUTF8(info));
    else
        jclue_writetext(0, str_tr(title), info);
}

void BoxScalingComponent::showScaleAssistanceComponentAt(const t_rect &r, const juce::String &text)
{
    if (!patcherComponent || !patcherComponent->isShowing())
        return;
    // Made at the first report of a gesture and reused until mouseUp drops it. It is a desktop
    // window of its own, so it must let clicks and keys through or it could get in the way of the
    // drag.
    if (!assistanceBubble) {
        assistanceBubble = std::make_unique<BubbleMessageComponent>();
        assistanceBubble->addToDesktop(juce::ComponentPeer::windowIsTemporary |
                                       juce::ComponentPeer::windowIgnoresMouseClicks |
                                       juce::ComponentPeer::windowIgnoresKeyPresses);
        bubble_ignore_clicks(assistanceBubble.get());
    }
    // Both corners are converted to the screen, which takes in scroll and zoom, and then 10 pixels
    // are added all round: corners at x 100 and 300 give an area from 90 that is 220 wide.
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    patcherComponent->canvasToScreen(r.x, r.y, x1, y1);
    patcherComponent->canvasToScreen(r.x + r.width, r.y + r.height, x2, y2);
    juce::Rectangle<int> area(x1 - 10, y1 - 10, std::max(0, x2 - x1 + 20), std::max(0, y2 - y1 + 20));
    assistanceBubble->showAt(area, text);
}

void BoxScalingComponent::freeScaleAssistanceComponent()
{
    assistanceBubble.reset();
}

// Walks the patcher's boxes in their own order, keeps those that lie below and to the right of the
// square's corner, and makes them the canvas's selection. A box whose rectangle cannot be had for
// this view is left out.
void BoxScalingComponent::selectObjectsBelowAndToTheRight()
{
    if (!patcherComponent)
        return;
    boxes.clear();
    std::vector<t_atom> atoms;
    t_object *view = patcherComponent->getPatcherView();
    for (t_object *box = jpatcher_get_firstobject(patcherComponent->getPatcher()); box;
         box = jbox_get_nextobject(box)) {
        t_rect r;
        if (jbox_get_rect_for_view(box, view, &r) != KERNEL_ERR_NONE)
            continue;
        // The test point lies 0.66 of the way into the box, so a box that begins a little before
        // the corner still counts: one 100 wide may start up to 66 units to its left, and height
        // works likewise.
        if (r.x + 0.66 * r.width >= rect.x && r.y + 0.66 * r.height >= rect.y) {
            boxes.push_back(box);
            atoms.emplace_back();
            atom_setobj(&atoms.back(), box);
        }
    }
    patcherComponent->setSelectedBoxes(long(atoms.size()), atoms.data());
}

// Notes the handle and the frame only; the gesture itself opens at the first real drag step, so a
// plain click changes nothing. startRect stays fixed until the next press, and every step is
// measured from it.
void BoxScalingComponent::mouseDown(const juce::MouseEvent &e)
{
    currentHandle = sizingModeForPosition(e.x, e.y);
    startRect = rect;
}

void BoxScalingComponent::beginGesture(const char *verb)
{
    // Called at each drag step, but past this test only once per gesture; mouseUp clears the flag.
    if (dragging || !patcherComponent)
        return;
    std::vector<t_atom> atoms(boxes.size());
    for (size_t k = 0; k < boxes.size(); ++k)
        atom_setobj(&atoms[k], boxes[k]);
    patcherComponent->getGestures().boxMove.beginMoveBoxes(long(atoms.size()), atoms.data(), verb, true);
    setVisible(true); // the move hides its layer's other children
    dragging = true;
    // While dragging, paint may leave out the frame and the other handles, so the look has to be
    // renewed.
    repaint();
}

void BoxScalingComponent::mouseDrag(const juce::MouseEvent &e)
{
    if (!e.mouseWasDraggedSinceMouseDown() || currentHandle == SIZING_NONE || !patcherComponent)
        return;
    // Read at every step, so pressing or releasing Command in mid-drag changes what the next step
    // does.
    commandHeld = e.mods.isCommandDown();
    // In mode 2 every handle moves the boxes, so dragScale is reached in modes 0 and 1 only.
    if (currentHandle == SIZING_MOVE || scaleMode == MOVE_BELOW_AND_RIGHT)
        dragMove(e);
    else
        dragScale(e);
    // Comes after the boxes have been placed, since the frame is read back from them.
    updateComponentBounds();
}

void BoxScalingComponent::dragMove(const juce::MouseEvent &e)
{
    beginGesture(scaleMode == MOVE_BELOW_AND_RIGHT ? "Move" : "Scale");
    const double zoom = zoomController->zoomFactor;
    // The whole distance since the press, not since the last step, in canvas units: 30 pixels at
    // zoom 2 are 15 units.
    const double dx = e.getDistanceFromDragStartX() / zoom, dy = e.getDistanceFromDragStartY() / zoom;
    patcherComponent->getGestures().boxMove.moveBoxes(dx, dy);
    // In the other modes the frame is taken from the boxes' span, so there is nothing to update
    // here.
    if (scaleMode != MOVE_BELOW_AND_RIGHT)
        return;
    if (currentHandle == SIZING_MOVE) {
        rect.x = startRect.x + dx;
        rect.y = startRect.y + dy;
    } else {
        // On a handle the square's corner stays put and the square stretches by the same distance
        // the boxes move.
        rect.width = startRect.width + dx;
        rect.height = startRect.height + dy;
    }
}

// Turns the drag into four new frame edges, then has every box and cord mapped from startRect to
// them. A corner handle moves two edges and a side handle one: a frame from x 10, 40 wide, dragged
// 20 by its right side gets L 10 and R 70.
void BoxScalingComponent::dragScale(const juce::MouseEvent &e)
{
    t_symbol *rectName = gensym(patcherComponent->getPresentation() ? "presentation_rect" : "patching_rect");
    double px = 0, py = 0, cx = 0, cy = 0;
    juce::Point<int> press = e.getMouseDownPosition();
    // The component itself shifts and grows during the drag. Both points are converted the same
    // way, so its own place drops out of the difference.
    patcherComponent->componentPositionToCanvas(this, press.x, press.y, px, py);
    patcherComponent->componentPositionToCanvas(this, e.x, e.y, cx, cy);
    const double dx = cx - px, dy = cy - py;
    double L = startRect.x, T = startRect.y, R = startRect.x + startRect.width, B = startRect.y + startRect.height;
    if (is_left_handle(currentHandle))
        L += dx;
    if (is_right_handle(currentHandle))
        R += dx;
    if (is_top_handle(currentHandle))
        T += dy;
    if (is_bottom_handle(currentHandle))
        B += dy;
    if (e.mods.isShiftDown())
        BoxMoveGesture::constrainAspectRatio(currentHandle, L, T, R, B, startRect);
    // Must come before any rectangle is set, so that the changes fall inside the transaction.
    beginGesture("Scale");
    // A frame with no width or height has no proportions to keep, and map would divide by zero.
    // The gesture is already open by then, and mouseUp closes it as usual.
    if (startRect.width == 0 || startRect.height == 0)
        return;
    const t_rect frame = {L, T, R, B}; // edges, not a size
    const bool scaling = effectiveScaling();
    t_object *patcher = patcherComponent->getPatcher();
    // Every begin needs its finish, so no return may be put between the two.
    jpatcher_beginbulkupdate(patcher);
    for (t_object *box : boxes)
        scaleBox(box, frame, scaling, rectName);
    jpatcher_finishbulkupdate(patcher);
    scaleMidpoints(frame);
}

// Works from the box's values at the start of the gesture, held as properties on its component,
// and never from its current rectangle. The frame comes as edges: f.width and f.height hold the
// right and the bottom.
void BoxScalingComponent::scaleBox(t_object *box, const t_rect &f, bool scaling, t_symbol *rectName)
{
    BoxComponent *c = box ? patcherComponent->boxComponentFromBox(box) : nullptr;
    if (!c)
        return;
    const double L = f.x, T = f.y, R = f.width, B = f.height;
    const double x0 = start_value(c, 0), y0 = start_value(c, 1), w0 = start_value(c, 2), h0 = start_value(c, 3);
    const double f0 = start_value(c, 4);
    // A box that may not grow, or a step that scales spacing alone, still gets a new position but
    // keeps its starting size.
    const bool resize = !jbox_get_nogrow(box) && scaling;
    const bool growy = jbox_get_growy(box), growboth = jbox_get_growboth(box);
    t_object *controller = jpatcher_get_controller(patcherComponent->getPatcher());
    t_atom a;
    atom_setobj(&a, box);
    if (!growy && !growboth && resize) {
        // Zero means that this gesture has not stored the font size yet; later steps find it set
        // and leave it, so the value from before the scaling survives.
        if (f0 == 0) {
            jpatchercontroller_saveattr(controller, 0, 1, &a, gensym("fontsize"));
            c->getProperties().set(BoxMoveGesture::PROP_START_FONTSIZE, jbox_get_fontsize(box));
        }
    } else if (f0 > 0) {
        // Reached when Command turns size scaling off in mid-drag: the font goes back to the size
        // stored earlier.
        jbox_set_fontsize(box, f0);
    }
    const double sx = startRect.x, sy = startRect.y, sw = startRect.width, sh = startRect.height;
    t_rect r = {map(x0, L, R, sx, sw), map(y0, T, B, sy, sh), w0, h0};
    if (resize) {
        // The right edge is mapped too and the new x taken off. With a frame going from 0..100 to
        // 0..150, a box at 20 that is 40 wide lands at 30 and its right edge at 90, so it becomes
        // 60 wide.
        r.width = map(x0 + w0, L, R, sx, sw) - r.x;
        // Three rules for the height: mapped on its own, made equal to the width, or kept in
        // proportion. In the last case a 40 by 20 box that becomes 60 wide gets 20 * 60 / 40 = 30;
        // a starting width of zero keeps the old height.
        if (growboth)
            r.height = map(y0 + h0, T, B, sy, sh) - r.y;
        else if (growy)
            r.height = r.width;
        else
            r.height = w0 ? h0 * r.width / w0 : h0;
    }
    jpatchercontroller_setboxrect(controller, resize ? 3 : 1, &a, rectName, &r);
}

void BoxScalingComponent::initMidpoints()
{
    midpointLists.clear();
    for (t_object *line : lines) {
        long n = 0;
        t_atom *atoms = nullptr;
        std::vector<t_atom> points;
        if (object_attr_getvalueof(line, gensym("midpoints"), &n, &atoms) == KERNEL_ERR_NONE)
            points.assign(atoms, atoms + n);
        sysmem_freeptr(atoms);
        // A cord without mid-points gets an empty list as well, so that index k means the same
        // cord in both vectors.
        midpointLists.push_back(points);
    }
    midpointsRead = true;
}

void BoxScalingComponent::freeMidpoints()
{
    midpointLists.clear();
    // Makes the next gesture read the points afresh. Within a gesture they must not be read again,
    // or points already scaled would be scaled once more.
    midpointsRead = false;
}

void BoxScalingComponent::scaleMidpoints(const t_rect &f)
{
    if (lines.empty())
        return;
    if (!midpointsRead)
        initMidpoints();
    const double sx = startRect.x, sy = startRect.y, sw = startRect.width, sh = startRect.height;
    t_object *controller = jpatcher_get_controller(patcherComponent->getPatcher());
    for (size_t k = 0; k < lines.size() && k < midpointLists.size(); ++k) {
        const std::vector<t_atom> &start = midpointLists[k];
        // Fewer than two numbers make no point, so the cord has no bend to move.
        if (start.size() < 2)
            continue;
        // The result goes into a separate array, leaving the starting points intact for the next
        // step.
        std::vector<t_atom> scratch(start.size());
        // The atoms are x, y pairs: x maps between the left and right edges, y between the top and
        // bottom ones.
        for (size_t j = 0; j + 1 < start.size(); j += 2) {
            atom_setfloat(&scratch[j], map(atom_getfloat(&start[j]), f.x, f.width, sx, sw));
            atom_setfloat(&scratch[j + 1], map(atom_getfloat(&start[j + 1]), f.y, f.height, sy, sh));
        }
        t_atom line;
        atom_setobj(&line, lines[k]);
        jpatchercontroller_setattr(controller, 1, &line, gensym("midpoints"), 0, long(scratch.size()), scratch.data());
    }
}

void BoxScalingComponent::mouseUp(const juce::MouseEvent &)
{
    // Only a press that became a drag has a move to end. The bubble and the mid-points are dropped
    // either way, as they last for one gesture.
    if (dragging && patcherComponent)
        patcherComponent->getGestures().boxMove.endMoveBoxes();
    dragging = false;
    freeScaleAssistanceComponent();
    freeMidpoints();
    repaint();
}

void BoxScalingComponent::paint(juce::Graphics &g, const juce::AffineTransform &transform)
{
    if (!patcherComponent)
        return;
    juce::Colour colour = ownColour;
    // Without a colour of its own the frame takes one that contrasts with the patcher's editing
    // background; white stands in if that colour is not filled in.
    if (!ownColourEnabled) {
        t_jrgba bg = {1, 1, 1, 1};
        jpatcher_get_editing_bgcolor(patcherComponent->getPatcher(), &bg);
        colour = juce::Colour::fromFloatRGBA(float(bg.red), float(bg.green), float(bg.blue), 1.0f)
                     .contrasting(0.75f)
                     .withAlpha(0.75f);
    }
    g.setColour(colour);
    // The transform given to strokePath acts on the path's points and not on the line's thickness,
    // so the zoom is applied to the thickness by hand.
    const float stroke = float(zoomController->zoomFactor);
    // The component begins one margin outside the frame, so drawing is shifted back in by that
    // much, less half a unit.
    const juce::AffineTransform t =
        juce::AffineTransform::translation(float(margin - 0.5), float(margin - 0.5)).followedBy(transform);
    // During a drag in the layer that hides, only the grabbed handle is drawn; in a move not even
    // that, as no handle matches. Mode 2 sits in another layer and keeps its whole look.
    const bool draggingHidden = dragging && getParentComponent() == patcherComponent->getHideWhenDraggingLayer();
    if (wantsRectangles)
        for (SizingMode m : k_handles) {
            if (draggingHidden && m != currentHandle)
                continue;
            t_rect r = getRectangleBounds(m);
            juce::Path p;
            p.addRectangle(float(r.x), float(r.y), float(r.width), float(r.height));
            g.strokePath(p, juce::PathStrokeType(stroke), t);
        }
    if (!draggingHidden) {
        juce::Path p;
        p.addRectangle(0.0f, 0.0f, float(rect.width), float(rect.height));
        g.strokePath(p, juce::PathStrokeType(stroke), t);
    }
}

} // namespace vyl::editor
