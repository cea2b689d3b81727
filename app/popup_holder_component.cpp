/*
 * The popup holder's popup (see popup_holder_component.h).  The canvas and
 * its content belong to the patcher view: the popup shows the canvas as
 * its child and listens to the content's mouse, and lets both go when it
 * is deleted.
 */
#include "popup_holder_component.h"

#include <cmath>

#include "child_windows.h"

#include "vyl/jpatcher.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/patcherview.h"
#include "vyl/symbol.h"

namespace vyl::app {

using vyl::windows::Border;
using vyl::windows::Box;
using vyl::windows::PopupChange;

namespace {

// Lays out, places, shows and paints a popup window around a canvas obtained by message from the
// view. The settings are held by reference, so a change is already in them when changed() is told
// of it and the new frame is worked out around the old canvas. Placing comes before show(), which
// corrects the position, opens the window and may start the growth; hide() undoes this and leaves
// a shrinking picture behind. The side chosen for the arrow is shared state: layout, placing and
// the painted outline all depend on it.
constexpr float k_grow_start_speed = 3.0f;

juce::Rectangle<int> rect_of(const Box &b)
{
    return {b.x, b.y, b.width, b.height};
}

// The object writes its answer through the pointer passed along with the message. The pointer
// starts as null, so a null object, or one that writes nothing, gives null.
juce::Component *component_answer(t_object *object, const char *message)
{
    juce::Component *found = nullptr;
    if (object)
        object_method(object, gensym(message), &found);
    return found;
}

/* The viewport among the canvas's children, whose scroll position a new
   layout keeps. */
juce::Viewport *viewport_of(juce::Component *canvas)
{
    if (!canvas)
        return nullptr;
    if (auto *own = dynamic_cast<juce::Viewport *>(canvas))
        return own;
    // Only direct children are searched, and the first viewport found wins; one nested deeper
    // gives null, and the layout then keeps no scroll position.
    for (juce::Component *child : canvas->getChildren())
        if (auto *viewport = dynamic_cast<juce::Viewport *>(child))
            return viewport;
    return nullptr;
}

/* The image of a popup shrinking away after it hid: a window of its own
   that the window manager leaves alone, gone once it has shrunk.  (The
   animator's own stand-in restacks itself under the popup, which a
   reparenting window manager refuses.) */
class ShrinkingImage : public juce::Component, private juce::Timer {
public:
    // The snapshot is taken in the initializer, while the popup still has its full size and
    // content; from then on the image needs nothing from the popup.
    ShrinkingImage(juce::Component &popup, juce::Rectangle<int> to, int milliseconds)
        : image(popup.createComponentSnapshot(popup.getLocalBounds()))
    {
        setBounds(popup.getBounds());
        setInterceptsMouseClicks(false, false);
        addToDesktop(juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresKeyPresses |
                     juce::ComponentPeer::windowIgnoresMouseClicks);
        setVisible(true);
        // The flag false makes the animator move this component itself instead of a proxy. The
        // speeds 3 and 0 make it start fast and slow down to a stop, at full opacity throughout.
        juce::Desktop::getInstance().getAnimator().animateComponent(this, to, 1.0f, milliseconds, false,
                                                                    k_grow_start_speed, 0.0);
        startTimer(20);
    }
    void paint(juce::Graphics &g) override
    {
        g.drawImage(image, getLocalBounds().toFloat());
    }

private:
    void timerCallback() override
    {
        // The object owns itself: the first tick after the animation has ended deletes it. Nothing
        // may be touched after that, and a holder must use a SafePointer, which then turns null.
        if (!juce::Desktop::getInstance().getAnimator().isAnimating(this))
            delete this;
    }
    juce::Image image;
};

} // namespace

JPopupHolderComponent::JPopupHolderComponent(t_object *owner, vyl::windows::PopupSettings &popupSettings)
    : view(owner), settings(popupSettings)
{
    setWantsKeyboardFocus(false);
    // Both components may be missing, and both are kept as SafePointers because others own them
    // and may delete them first; that is why later uses test them for null.
    canvas = component_answer(view, "patchercomponent");
    if (canvas)
        addAndMakeVisible(canvas.getComponent());
    content = component_answer(view, "patchercontentcomponent");
    // With false, only events on the content itself arrive here, not those on its nested children.
    if (content)
        content->addMouseListener(this, false);
}

JPopupHolderComponent::~JPopupHolderComponent()
{
    // The image may already have deleted itself; the SafePointer is null then and the delete does
    // nothing.
    delete shrinking.getComponent();
    // The follower was built with a reference to this popup, so it goes while the popup is still
    // whole.
    follower.reset();
    if (isCurrentlyModal(false))
        exitModalState(0);
    if (content)
        content->removeMouseListener(this);
    if (clickscreen)
        clickscreen->removeMouseListener(this);
    clickscreen.reset();
    // The canvas is only detached, not deleted, since the popup does not own it.
    if (canvas)
        removeChildComponent(canvas.getComponent());
}

/* ---- Frame and layout ---- */

Border JPopupHolderComponent::border() const
{
    return vyl::windows::popup_border(settings, direction);
}

void JPopupHolderComponent::resized()
{
    const Border b = border();
    // The canvas gets what the border leaves. With a width of 212 and left and right borders of 6,
    // it is 200 wide and starts at x = 6.
    const juce::Rectangle<int> inner(b.left, b.top, getWidth() - b.left - b.right, getHeight() - b.top - b.bottom);
    if (canvas) {
        juce::Viewport *viewport = viewport_of(canvas.getComponent());
        // The scroll position is read before the canvas is resized and put back afterwards,
        // because laying out the viewport again can move it.
        const juce::Point<int> scrolled = viewport ? viewport->getViewPosition() : juce::Point<int>();
        canvas->setBounds(inner);
        if (viewport)
            viewport->setViewPosition(scrolled);
    }
    if (clickscreen)
        clickscreen->setBounds(inner);
}

Box JPopupHolderComponent::bounds()
{
    return box_of(getBounds());
}

// The answer is relative to the popup's own top left corner, whereas setCanvasBounds() takes a
// position in the popup's parent space, the screen for a desktop window. Callers therefore add
// getX() and getY() in between. Without a canvas the area is worked out from the current border.
Box JPopupHolderComponent::canvasBounds()
{
    if (canvas)
        return box_of(canvas->getBounds());
    const Border b = border();
    return {b.left, b.top, getWidth() - b.left - b.right, getHeight() - b.top - b.bottom};
}

// The reverse of the layout in resized(): it sets the popup so that the canvas lands on the given
// box. A canvas wanted at x = 110 with a left border of 30 puts the popup at x = 80.
void JPopupHolderComponent::setCanvasBounds(Box c)
{
    const Border b = border();
    setBounds(c.x - b.left, c.y - b.top, c.width + b.left + b.right, c.height + b.top + b.bottom);
}

void JPopupHolderComponent::changed(PopupChange what, float old)
{
    switch (what) {
    case PopupChange::border: {
        // The frame grows or shrinks around a canvas that stays put. From thickness 6 to 2, d is
        // 4: the corner moves in by 4 and each dimension loses 8. The cast drops fractions, so a
        // change of less than one pixel leaves the bounds alone.
        const int d = static_cast<int>(old - settings.borderthickness);
        if (d != 0)
            setBounds(getX() + d, getY() + d, getWidth() - 2 * d, getHeight() - 2 * d);
        break;
    }
    case PopupChange::look: {
        // The arrow's room goes around the canvas, which keeps its size.
        const Box c = canvasBounds();
        setCanvasBounds({getX() + c.x, getY() + c.y, c.width, c.height});
        break;
    }
    case PopupChange::keys:
        // Adding a window again with other flags renews its native window. Off the desktop nothing
        // is needed, as show() reads the setting itself.
        if (isOnDesktop())
            addToDesktop(settings.ignorekeypresses ? juce::ComponentPeer::windowIgnoresKeyPresses : 0);
        break;
    case PopupChange::clickscreen: setupClickScreen(); break;
    case PopupChange::followedges:
        if (follower)
            follower->setEdges(settings.followedges);
        break;
    }
    // setBounds() calls resized() only when the size changes, but a new border can move the canvas
    // inside an unchanged frame, and a new click screen has no bounds yet.
    resized();
    repaint();
}

void JPopupHolderComponent::setupClickScreen()
{
    const bool block = settings.clickscreenshouldblockmouse != 0;
    // The screen is created at the first request to block and then kept; switching blocking off
    // only lets the clicks through. Being added after the canvas, it lies above it.
    if (!clickscreen && block) {
        clickscreen = std::make_unique<juce::Component>();
        addAndMakeVisible(clickscreen.get());
        clickscreen->addMouseListener(this, false);
    }
    if (clickscreen)
        clickscreen->setInterceptsMouseClicks(block, block);
}

/* ---- Placing ---- */

juce::Component *JPopupHolderComponent::ownerComponent() const
{
    juce::Component *c = component_answer(settings.ownerview, "getcomponent");
    return c ? c->getTopLevelComponent() : nullptr;
}

void JPopupHolderComponent::positionNearToolbarButton()
{
    if (!settings.toolbarcmd || !settings.ownerview)
        return;
    t_rect r = {};
    t_atom_long bar = 0;
    object_method(settings.ownerview, gensym("gettoolbaritemscreenboundsandbar"), settings.toolbarcmd, &r, &bar);
    // An empty rectangle means there is no button to point at, so the popup keeps its place, side
    // and anchor.
    if (!(r.width > 0 && r.height > 0))
        return;
    button = vyl::windows::enclosing_box(r);
    t_rect owner = {};
    patcherview_get_rect(settings.ownerview, &owner);
    const Box owned = vyl::windows::enclosing_box(owner);
    // The side decides where the arrow's room goes around the canvas, which
    // keeps its size; the popup of that size is then placed.
    const int bar_code = static_cast<int>(bar);
    const Box c = canvasBounds();
    // This first pass is used only for its side. The canvas box was read before, while it still
    // matched the old side; the popup is then resized for the new border, and the second pass
    // places it at its final size.
    direction = vyl::windows::place_near_button(settings, bounds(), button, bar_code, owned).direction;
    setCanvasBounds({getX() + c.x, getY() + c.y, c.width, c.height});
    const auto placed = vyl::windows::place_near_button(settings, bounds(), button, bar_code, owned);
    anchor = {placed.anchor_x, placed.anchor_y};
    setBounds(rect_of(placed.bounds));
    // Moving the arrow to the opposite side can leave the popup's size as it was, in which case
    // setBounds() alone would not shift the canvas.
    resized();
}

void JPopupHolderComponent::keepOnScreen()
{
    // The display is picked by the popup's centre. Only the position is corrected, never the size,
    // and the button's box goes into the calculation too.
    const auto *display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint(getBounds().getCentre());
    if (!display)
        return;
    const Box kept = vyl::windows::keep_on_screen(bounds(), box_of(display->userArea), button);
    setTopLeftPosition(kept.x, kept.y);
}

/* ---- Following ---- */

void JPopupHolderComponent::addFollower()
{
    if (!settings.ownerview || !settings.followownerview)
        return;
    juce::Component *followed = ownerComponent();
    // A follower already on the right window is kept. When the owner view has moved to another
    // window, the assignment below replaces the old follower.
    if (!followed || (follower && follower->followed() == followed))
        return;
    follower = std::make_unique<WindowFollower>(*this, *followed, settings.followedges);
}

void JPopupHolderComponent::dropFollower()
{
    follower.reset();
}

/* ---- Showing and hiding ---- */

void JPopupHolderComponent::growFrom(juce::Rectangle<int> strip)
{
    const juce::Rectangle<int> full = getBounds();
    // The strip is set before the popup becomes visible, so that the full size does not flash up
    // before the growth starts.
    setBounds(strip);
    setVisible(true);
    juce::Desktop::getInstance().getAnimator().animateComponent(this, full, 1.0f, settings.animationtime, false,
                                                                k_grow_start_speed, 0.0);
}

void JPopupHolderComponent::show(bool makeModal)
{
    addFollower();
    keepOnScreen();
    // The final bounds are taken after the correction for the screen and before the growth, which
    // makes the popup's own bounds temporary.
    const juce::Rectangle<int> full = getBounds();
    addToDesktop(settings.ignorekeypresses ? juce::ComponentPeer::windowIgnoresKeyPresses : 0);
    if (settings.animationtime > 0) {
        growFrom(rect_of(vyl::windows::growth_strip(box_of(full), settings.animationgrowpos)));
    } else {
        setVisible(true);
    }
    if (juce::Component *owner = ownerComponent())
        AssociateWithParent(*this, *owner);
    if (getWantsKeyboardFocus())
        grabKeyboardFocus();
    modal = makeModal;
    // Modality comes last, once the window exists and is visible; from here a click elsewhere
    // reaches inputAttemptWhenModal().
    if (modal)
        enterModalState(true);
}

void JPopupHolderComponent::hide()
{
    // The steps below call into the view and the modal state; a call to hide() that comes back
    // from them ends here.
    if (hiding)
        return;
    hiding = true;
    // The patcher opens where the popup last was.
    if (t_object *patcher = view ? patcherview_get_patcher(view) : nullptr) {
        t_rect r = {double(getX()), double(getY()), double(getWidth()), double(getHeight())};
        jpatcher_set_defrect(patcher, &r);
    }
    if (view)
        patcherview_set_visible(view, 0);
    dropFollower();
    DisassociateFromParent(*this);
    juce::ComponentAnimator &animator = juce::Desktop::getInstance().getAnimator();
    // A popup hidden while still growing has only part of its size. The animation's destination is
    // taken instead, and the cancel leaves the bounds where they are, so setBounds() completes the
    // growth before the picture is taken.
    juce::Rectangle<int> full = animator.isAnimating(this) ? animator.getComponentDestination(this) : getBounds();
    animator.cancelAnimation(this, false);
    setBounds(full);
    if (settings.animationtime > 0 && isShowing()) {
        // An image left from an earlier hide is removed first. The new one must be made before
        // setVisible(false), while the popup is still showing at its full bounds.
        delete shrinking.getComponent();
        shrinking = new ShrinkingImage(
            *this, rect_of(vyl::windows::growth_strip(box_of(full), settings.animationgrowpos)), settings.animationtime);
    }
    setVisible(false);
    DisassociateFromParent(*this);
    if (isCurrentlyModal(false))
        exitModalState(0);
    modal = false;
    removeFromDesktop();
    hiding = false;
}

void JPopupHolderComponent::inputAttemptWhenModal()
{
    dismissing = true;
    exitModalState(0);
    hide();
    dismissing = false;
}

void *JPopupHolderComponent::focusComponent()
{
    // The cast comes before the conversion to void *: the class has two bases, and a receiver that
    // casts back to juce::Component needs the address of that part.
    return getWantsKeyboardFocus() ? static_cast<juce::Component *>(this) : nullptr;
}

void *JPopupHolderComponent::peer()
{
    return getPeer();
}

/* ---- Mouse ---- */

void JPopupHolderComponent::mouseDown(const juce::MouseEvent &e)
{
    // The followed window comes to the front with the popup, but false keeps it from becoming
    // active.
    if (follower && follower->followed())
        follower->followed()->toFront(false);
    downPosition = getPosition();
    downPointer = e.getScreenPosition();
}

/* The pointer is read from the screen: a drag event's own position is
   relative to where the window was when it was sent, which lags behind. */
void JPopupHolderComponent::mouseDrag(const juce::MouseEvent &)
{
    if (settings.candragbackground)
        setTopLeftPosition(downPosition + (juce::Desktop::getMousePosition() - downPointer));
}

/* ---- Painting ---- */

juce::Colour JPopupHolderComponent::background() const
{
    t_object *patcher = view ? patcherview_get_patcher(view) : nullptr;
    t_jrgba c = {};
    // Without a patcher, or when its colour cannot be read, the frame is filled with half
    // transparent black.
    if (!patcher || jpatcher_get_bgcolor(patcher, &c) != KERNEL_ERR_NONE)
        return juce::Colours::black.withAlpha(0.5f);
    return juce::Colour::fromFloatRGBA(float(c.red), float(c.green), float(c.blue), float(c.alpha));
}

/* The frame's outline around the canvas, detouring to the arrow's tip on
   the side facing the anchor. */
juce::Path JPopupHolderComponent::borderPath() const
{
    juce::Path p;
    const float half = settings.borderthickness / 2;
    juce::Rectangle<float> body = getLocalBounds().toFloat();
    // The side names where the popup lies from the button, so the arrow's room is on the opposite
    // edge: a popup below its button has the arrow on top.
    switch (direction) {
    case vyl::windows::arrow_below: body.removeFromTop(float(vyl::windows::k_popup_arrow_size)); break;
    case vyl::windows::arrow_right: body.removeFromLeft(float(vyl::windows::k_popup_arrow_size)); break;
    case vyl::windows::arrow_above: body.removeFromBottom(float(vyl::windows::k_popup_arrow_size)); break;
    default: body.removeFromRight(float(vyl::windows::k_popup_arrow_size)); break;
    }
    // A stroke is centred on its path; moving the path in by half the thickness keeps the whole
    // line inside the window.
    body = body.reduced(half);
    if (body.getWidth() < 2 || body.getHeight() < 2)
        return p;
    // Corners never exceed half of either dimension, or the arcs would overlap: a corner size of
    // 12 in a body 100 by 16 becomes 8.
    const float c = std::min({settings.bordercornersize, body.getWidth() / 2, body.getHeight() / 2});
    // The anchor is a screen position and the path is local: an anchor at x = 300 with the popup
    // at x = 250 puts the tip at 50.
    const juce::Point<float> tip = (anchor - getPosition()).toFloat();
    const float a = float(vyl::windows::k_popup_arrow_size) / 2;
    const float pi = juce::MathConstants<float>::pi;
    // Angles run clockwise from the top, so the top right corner starts at 0 and each next one a
    // quarter turn later. With a radius of 0 no arc is added and the lines meet in a square
    // corner.
    const auto corner = [&](float cx, float cy, float from) {
        if (c > 0)
            p.addCentredArc(cx, cy, c, c, 0, from, from + pi / 2);
    };
    const auto arrow = [&](int side, juce::Point<float> base1, juce::Point<float> base2) {
        if (direction == side) {
            p.lineTo(base1);
            p.lineTo(tip);
            p.lineTo(base2);
        }
    };
    // The outline runs clockwise from the top edge's left end. The arrow's base points follow that
    // direction, left first on top but right first at the bottom; swapped, the outline would cross
    // itself.
    p.startNewSubPath(body.getX() + c, body.getY());
    arrow(vyl::windows::arrow_below, {tip.x - a, body.getY()}, {tip.x + a, body.getY()});
    p.lineTo(body.getRight() - c, body.getY());
    corner(body.getRight() - c, body.getY() + c, 0);
    arrow(vyl::windows::arrow_left, {body.getRight(), tip.y - a}, {body.getRight(), tip.y + a});
    p.lineTo(body.getRight(), body.getBottom() - c);
    corner(body.getRight() - c, body.getBottom() - c, pi / 2);
    arrow(vyl::windows::arrow_above, {tip.x + a, body.getBottom()}, {tip.x - a, body.getBottom()});
    p.lineTo(body.getX() + c, body.getBottom());
    corner(body.getX() + c, body.getBottom() - c, pi);
    arrow(vyl::windows::arrow_right, {body.getX(), tip.y + a}, {body.getX(), tip.y - a});
    p.lineTo(body.getX(), body.getY() + c);
    corner(body.getX() + c, body.getY() + c, 3 * pi / 2);
    p.closeSubPath();
    return p;
}

void JPopupHolderComponent::paint(juce::Graphics &g)
{
    const juce::Colour fill = background();
    const float *bc = settings.bordercolor;
    const juce::Colour stroke = juce::Colour::fromFloatRGBA(bc[0], bc[1], bc[2], bc[3]);
    const float thickness = settings.borderthickness;
    const bool stroked = thickness > 0 && stroke.getAlpha() != 0;
    // Without an arrow the fill covers the whole component, and only the stroke is moved in by
    // half its thickness.
    if (!settings.drawarrow) {
        if (fill.getAlpha() != 0) {
            g.setColour(fill);
            g.fillRoundedRectangle(getLocalBounds().toFloat(), settings.bordercornersize);
        }
        if (stroked) {
            g.setColour(stroke);
            g.drawRoundedRectangle(getLocalBounds().toFloat().reduced(thickness / 2), settings.bordercornersize,
                                   thickness);
        }
        return;
    }
    const juce::Path outline = borderPath();
    if (fill.getAlpha() != 0) {
        g.setColour(fill);
        g.fillPath(outline);
    }
    if (stroked) {
        g.setColour(stroke);
        g.strokePath(outline, juce::PathStrokeType(thickness));
    }
}

} // namespace vyl::app
