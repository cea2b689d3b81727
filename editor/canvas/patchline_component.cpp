/*
 * The patch-cord component: painting through the line's own "paint",
 * the hit tests of clicks and rubber bands, the end handles of a selected
 * cord, and the upkeep of the cord's badges, message animation and
 * watchpoint bubble.
 */
#include "patchline_component.h"

#include <cmath>

#include "patcher_component.h"
#include "patchline_badge_component.h"
#include "patchline_message_animation.h"
#include "vyl/attr_args.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/editor.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jbox_paint.h"
#include "vyl/jgraphics.h"
#include "vyl/jpatchline.h"
#include "vyl/patcherview.h"
#include "watchpoint_display_component.h"

namespace vyl::editor {

namespace {

// Made once: an identifier made from text looks it up in the toolkit's
// pool, for each of a patcher's thousands of cords.
const juce::Identifier k_patchline_property("PatchlineComponent");
const juce::Identifier k_patchline_selected_property("selected");

/* Rounds to the nearest integer, an exact half to the even neighbour. */
int round_half_even(double v)
{
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(v));
}

/* The line's "allpoints": x y pairs from the outlet end to the inlet end. */
struct AllPoints {
    // Fetches the atoms once and owns them until destruction. After a failed call the count is 0,
    // but the atoms pointer is kept so that the destructor can still free whatever was returned.
    explicit AllPoints(t_object *line)
    {
        static t_symbol *const allpoints = gensym("allpoints");
        if (object_attr_getvalueof(line, allpoints, &count, &atoms) != KERNEL_ERR_NONE)
            count = 0;
        // A count without atoms would send x() and y() through a null pointer.
        if (!atoms)
            count = 0;
    }
    ~AllPoints()
    {
        if (atoms)
            sysmem_freeptr(atoms);
    }
    // A copy would free the same atoms a second time.
    AllPoints(const AllPoints &) = delete;
    AllPoints &operator=(const AllPoints &) = delete;

    long points() const
    {
        // An odd atom at the end is ignored: 5 atoms make 2 points.
        return count / 2;
    }
    // k must lie between 0 and points() - 1; there is no check here.
    double x(long k) const
    {
        return atom_getfloat(atoms + 2 * k);
    }
    double y(long k) const
    {
        return atom_getfloat(atoms + 2 * k + 1);
    }

    long count = 0;
    t_atom *atoms = nullptr;
};

} // namespace

t_object *patchline_watchpoint(t_object *line)
{
    return line ? jpatchline_get_wiretap(line) : nullptr;
}

juce::Path patchline_toolkit_path(t_object *line)
{
    juce::Path out;
    const t_cordpath *path = line ? jpatchline_getpath(line) : nullptr;
    if (!path)
        return out;
    // Set aside until the corners are rounded, so that the rounding applies to the cord's own
    // lines only. If the path has several circles, the last one is used.
    const t_cordsegment *circle = nullptr;
    for (long k = 0; k < path->count; ++k) {
        const t_cordsegment &s = path->segments[k];
        const t_pt *p = s.points;
        if (s.op == CORDPATH_MOVE)
            out.startNewSubPath(float(p[0].x), float(p[0].y));
        else if (s.op == CORDPATH_LINE)
            out.lineTo(float(p[0].x), float(p[0].y));
        else if (s.op == CORDPATH_CURVE)
            out.cubicTo(float(p[0].x), float(p[0].y), float(p[1].x), float(p[1].y), float(p[2].x), float(p[2].y));
        else if (s.op == CORDPATH_CIRCLE)
            circle = &s;
    }
    if (path->cornerradius > 0)
        out = out.createPathWithRoundedCorners(float(path->cornerradius));
    if (circle) {
        // The first point is the centre and the x of the second is the radius: centre (50, 20) and
        // radius 4 give an ellipse box at (46, 16) with sides of 8.
        const float r = float(circle->points[1].x);
        out.addEllipse(float(circle->points[0].x) - r, float(circle->points[0].y) - r, 2 * r, 2 * r);
    }
    return out;
}

PatchlineComponent::PatchlineComponent(PatcherComponent *canvas, t_object *line)
    : SelectableComponent(canvas), patcherComponent(canvas), line(line)
{
    getProperties().set(k_patchline_property, true);
    getProperties().set(k_patchline_selected_property, false);
    setInterceptsMouseClicks(false, false); // clicks reach the canvas, which finds cords by hit testing
    // May create a badge at once for a line that is disabled or has a watchpoint, so the canvas
    // must already have its patching-tools layer.
    updateBadge();
}

PatchlineComponent::~PatchlineComponent()
{
    // The safe pointer reads null if the bubble has already been deleted elsewhere, and deleting
    // null does nothing.
    delete watchpointDisplay.getComponent();
    setComponentEffect(nullptr);
    // Handles, badges and animation still exist during this call, as members are destroyed only
    // after the destructor's body.
    patcherComponent->notifyPatchlineComponentIsAboutToDie(this, line);
}

t_symbol *PatchlineComponent::getType()
{
    static t_symbol *const s = gensym("patchline");
    return s;
}

void PatchlineComponent::getBoundsCanvasRelative(double &x, double &y, double &width, double &height)
{
    static t_symbol *const getbounds = gensym("getbounds");
    t_rect r = {0, 0, 0, 0};
    object_method(line, getbounds, &r);
    x = r.x;
    y = r.y;
    width = r.width;
    height = r.height;
}

// While boxes are being moved or sized, a selected cord is painted as unselected; its selection
// itself does not change.
bool PatchlineComponent::paintsSelected() const
{
    return isSelected() && !patcherComponent->movingOrSizingBoxes();
}

void PatchlineComponent::paintShadow(juce::Graphics &g, const juce::AffineTransform &transform)
{
    t_jpath *stroked = jpatchline_getstrokedpath(line);
    juce::Path *outline = stroked ? jgraphics_juce_path_from_path(stroked) : nullptr;
    if (!outline)
        return;
    // A copy, because the transform would otherwise be applied to the path behind the pointer,
    // which this function does not own.
    juce::Path shape(*outline);
    shape.applyTransform(transform);
    // The blur grows with the zoom: scale 1 gives 2, and scale 1.75 gives 3.5, rounded to 4.
    const int radius = round_half_even(2.0 * jgraphics_scale_factor_from_transform(transform));
    juce::DropShadow(juce::Colours::black, radius, {0, 0}).drawForPath(g, shape);
}

void PatchlineComponent::paint(juce::Graphics &g, const juce::AffineTransform &transform)
{
    const juce::Point<int> origin = zoomController->worldOrigin;
    // The transform leads to world pixels, not to the component's own, so the origin moves back by
    // the component's position. With the world origin at x = 100 and the component at x = 300, it
    // becomes -200.
    g.setOrigin(origin.x - getX(), origin.y - getY());
    // Painted before the line, so that the shadow lies beneath the cord.
    if (mouseIsOver)
        paintShadow(g, transform);
    double x = 0, y = 0, w = 0, h = 0;
    getBoundsCanvasRelative(x, y, w, h);
    t_object *view = patcherComponent->getPatcherView();
    t_jgraphics *jg = jgraphics_create_internal(g, transform, w, h);
    if (!jg)
        return;
    // The line is handed the view, not the context, so the view must carry the context for the
    // length of the "paint" call.
    patcherview_set_jgraphics(view, jg);
    static t_symbol *const paintsym = gensym("paint");
    // The flags are widened to pointer size, because the arguments of an untyped method call are
    // passed as pointers.
    object_method(line, paintsym, view, reinterpret_cast<void *>(t_atom_long(paintsSelected())),
                  reinterpret_cast<void *>(t_atom_long(mouseIsOver)));
    // Cleared before the context is destroyed, or the view would be left pointing at a dead one.
    patcherview_set_jgraphics(view, nullptr);
    jgraphics_destroy(jg);
}

int PatchlineComponent::hitSquareSize(double zoom)
{
    // Zoom 1 gives 3.5, rounded to 4, and zoom 3 gives 10.5, rounded to 10. Zoom 0.1 gives 0,
    // which is raised to 1, since an empty square could never meet a cord.
    const int s = round_half_even(double(float(zoom) * 3.5f));
    return s < 1 ? 1 : s;
}

bool PatchlineComponent::hitTest(int x, int y, int *segment)
{
    const int s = hitSquareSize(patcherComponent->getZoomFactor());
    // Adding the component's position turns its own pixels into the world pixels that intersects()
    // expects. With s = 4, a click at (10, 6) in a component at (200, 100) tests the 4 by 4 square
    // at (208, 104).
    return intersects({x + getX() - s / 2, y + getY() - s / 2, s, s}, segment);
}

// Goes from cheap to exact: the bounds settle most far-off and fully enclosed cords, and only the
// remaining ones cost a call to the line.
bool PatchlineComponent::intersects(const juce::Rectangle<int> &r, int *segment)
{
    const juce::Rectangle<int> bounds = getBounds();
    if (!r.intersects(bounds))
        return false;
    // The line is not asked here, so no segment is written: a caller that passes a pointer must
    // set a starting value.
    if (r.contains(bounds))
        return true;
    double left = 0, top = 0, right = 0, bottom = 0;
    patcherComponent->worldToCanvas(r.getX(), r.getY(), left, top);
    patcherComponent->worldToCanvas(r.getRight(), r.getBottom(), right, bottom);
    t_atom square[4], answer;
    atom_setfloat(square, left);
    atom_setfloat(square + 1, top);
    atom_setfloat(square + 2, right - left);
    atom_setfloat(square + 3, bottom - top);
    // Stands for a miss, so a line that succeeds without filling in an answer does not count as
    // hit.
    atom_setlong(&answer, -1);
    static t_symbol *const hittest = gensym("hittest");
    if (object_method_typed(line, hittest, 4, square, &answer) != KERNEL_ERR_NONE)
        return false;
    const t_atom_long hit = atom_getlong(&answer);
    // A miss writes -1 here too.
    if (segment)
        *segment = int(hit);
    return hit != -1;
}

// Compares squared lengths, which order the same way without a square root. The points (0, 0),
// (30, 0), (30, 40), (60, 40) give 900, 1600 and 900, so the result is the segment from (30, 0) to
// (30, 40). With fewer than two points all four values are 0.
void PatchlineComponent::getLongestSegmentCanvasRelative(double &x1, double &y1, double &x2, double &y2)
{
    x1 = y1 = x2 = y2 = 0;
    AllPoints all(line);
    double best = 0;
    for (long k = 0; k + 1 < all.points(); ++k) {
        const double dx = all.x(k + 1) - all.x(k), dy = all.y(k + 1) - all.y(k);
        const double squared = dx * dx + dy * dy;
        // Being strict, the test keeps the first of equally long segments and passes over those of
        // no length.
        if (squared <= best)
            continue;
        best = squared;
        x1 = all.x(k);
        y1 = all.y(k);
        x2 = all.x(k + 1);
        y2 = all.y(k + 1);
    }
}

void PatchlineComponent::selectionStatusChanged(bool selected)
{
    if (selected) {
        handles.push_back(std::make_unique<PatchlineHandleComponent>(patcherComponent, this, 0));
        handles.push_back(std::make_unique<PatchlineHandleComponent>(patcherComponent, this, 1));
        return;
    }
    // The cord-end gesture holds a plain pointer to the handle it is dragging, so that handle has
    // to survive the deselection; the others are deleted.
    PatchlineHandleComponent *active = patcherComponent->getGestures().cordEnd.getHandle();
    std::unique_ptr<PatchlineHandleComponent> kept;
    for (auto &h : handles)
        if (h.get() == active)
            kept = std::move(h);
    handles.clear();
    if (kept)
        handles.push_back(std::move(kept));
}

// Hands a handle from its present cord to this one, ownership included, so that it can outlive the
// cord it came from. A null handle, or one already here, changes nothing.
void PatchlineComponent::movePatchlineHandleComponentToThisLine(PatchlineHandleComponent *handle)
{
    if (!handle || handle->owner == this)
        return;
    std::unique_ptr<PatchlineHandleComponent> taken;
    if (PatchlineComponent *from = handle->owner) {
        for (auto it = from->handles.begin(); it != from->handles.end(); ++it)
            if (it->get() == handle) {
                // Moved out before the erase, which would otherwise delete the handle. The loop
                // must then stop, because the erase invalidates its iterator.
                taken = std::move(*it);
                from->handles.erase(it);
                break;
            }
    }
    // A handle found in no cord's list is adopted as it stands, so it must be heap-allocated and
    // have no other owner.
    handles.push_back(taken ? std::move(taken) : std::unique_ptr<PatchlineHandleComponent>(handle));
    handle->owner = this;
}

void PatchlineComponent::moved()
{
    // The grid depends on where the cords are, so a change of position or size discards it.
    patcherComponent->forgetCordGrid();
}

void PatchlineComponent::resized()
{
    patcherComponent->forgetCordGrid();
    for (auto &h : handles)
        if (h->isShowing())
            h->update();
}

// The bounds come first, then the badge and the listeners that place themselves by the cord. The
// message is synchronous, so the decorations have followed by the time this returns.
void PatchlineComponent::notify_linechanged()
{
    updateComponentBounds();
    repaint();
    updateBadge();
    sendSynchronousChangeMessage();
}

// Brings the badge into line with the cord's state: it exists exactly while the cord has a
// watchpoint or is disabled. Safe to repeat, since an existing badge is only placed and repainted
// again.
void PatchlineComponent::updateBadge()
{
    static t_symbol *const disabled = gensym("disabled");
    if (!patchline_watchpoint(line) && !object_attr_getlong(line, disabled)) {
        badge.reset();
        return;
    }
    if (!badge) {
        badge = std::make_unique<PatchlineBadgeComponent>(this);
        patcherComponent->getPatchingToolsLayer()->addAndMakeVisible(badge.get());
    }
    badge->updateComponentBounds();
    badge->repaint();
}

void PatchlineComponent::setMouseIsOver(bool over)
{
    // Set before the calls below, because updateTemporaryBadge() decides by this flag.
    mouseIsOver = over;
    updateBadge();
    updateTemporaryBadge(false);
    repaint();
}

void PatchlineComponent::updateTemporaryBadge(bool show)
{
    // Cords that do not paint as multichannel never get a channel badge.
    if (!editor_cord_paints_multichannel(line))
        return;
    if ((mouseIsOver || show) && !infoBadge) {
        infoBadge = std::make_unique<PatchlineInfoBadgeComponent>(this);
        patcherComponent->getPatchingToolsLayer()->addAndMakeVisible(infoBadge.get());
        infoBadge->updateComponentBounds();
        infoBadge->repaint();
    } else if (!mouseIsOver && infoBadge) {
        infoBadge.reset();
    }
}

void PatchlineComponent::hiliteConnectedInletAndOutlet(bool on)
{
    // Either end may have no component on this canvas and is then skipped. The value -1 clears the
    // highlight, and the last argument tells an outlet (true) from an inlet (false).
    if (BoxComponent *from = patcherComponent->boxComponentFromBox(jpatchline_get_box1(line)))
        from->setHilitedInletOutlet(on ? int(jpatchline_get_outletnum(line)) : -1, true);
    if (BoxComponent *to = patcherComponent->boxComponentFromBox(jpatchline_get_box2(line)))
        to->setHilitedInletOutlet(on ? int(jpatchline_get_inletnum(line)) : -1, false);
}

void PatchlineComponent::updatePulsation()
{
    // A pulsating line gets one animation, which further calls trigger again instead of replacing.
    if (jpatchline_get_pulsate(line)) {
        if (!messageAnimation) {
            messageAnimation = std::make_unique<PatchlineMessageAnimation>(this, badge.get());
            patcherComponent->getPatchingToolsLayer()->addAndMakeVisible(messageAnimation.get());
        }
        messageAnimation->triggerBreakpointAnimation();
    } else if (messageAnimation) {
        // Only starts the closing run; the object has to live on until messageAnimationFinished()
        // removes it.
        messageAnimation->triggerContinueAnimation();
    }
}

void PatchlineComponent::messageAnimationFinished()
{
    // Destroys the animation, so code of the animation that calls this must not touch its own
    // members afterwards.
    messageAnimation.reset();
}

WatchpointDisplayComponent *PatchlineComponent::getWatchpointDisplay() const
{
    // The safe pointer is kept as a plain component, and the cast recovers the type; the result is
    // null once the bubble is gone.
    return dynamic_cast<WatchpointDisplayComponent *>(watchpointDisplay.getComponent());
}

void PatchlineComponent::watchpointGotMessage()
{
    // Without a badge the message is ignored and no bubble is made.
    if (!badge)
        return;
    badge->repaint();
    WatchpointDisplayComponent *display = getWatchpointDisplay();
    if (!display) {
        // Held only by the safe pointer: the cord's destructor deletes the bubble, and if it goes
        // earlier by other means, the next message makes a new one.
        display = new WatchpointDisplayComponent(this);
        watchpointDisplay = display;
    }
    display->show();
}

} // namespace vyl::editor
