/*
 * How the frame lays out its parts, grows or shrinks its window (or only
 * the canvas) when a toolbar is pinned or the drawer opens or closes, and
 * what it does when those 200 ms animations end; the drawer's operations.
 */
#include <algorithm>
#include <vector>

#include "../canvas/patcher_component.h"
#include "../canvas/patcher_viewport.h"
#include "patcher_frame_component.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/symbol.h"

namespace vyl::editor {

namespace {

// Lays out the frame and animates either its window or just the canvas inside it. A change sets
// animatedComponent or centreCanvas and calls updateWindowBounds(), which picks one of the two,
// computes the target and starts the desktop's animator. As the animation resizes the frame or
// canvas, layout() runs again and reads windowAnimating and canvasAnimating to decide which part
// absorbs the difference. When the animator stops, changeListenerCallback() clears the flags and
// lays out once more at rest. cancelCurrentWindowAnimation() forces that ending at once, so the
// drawer's operations call it before they change any state.
constexpr int kAnimationMs = 200;
// A drawer that does not fit beside the window at its preferred width is narrowed down to this at
// the least; with less room it opens inside the window.
constexpr int kMinimumRoomForDrawer = 280;
// Letting go of the divider at a width of 49 closes the drawer, at 50 it stays open.
constexpr int kDrawerCloseWidth = 50;

juce::ComponentAnimator &animator()
{
    return juce::Desktop::getInstance().getAnimator();
}

void animate(juce::Component *c, juce::Rectangle<int> to)
{
    // No proxy image is used, so the real component is resized at each step and layout() can
    // follow. Equal start and end speeds keep the motion even.
    animator().animateComponent(c, to, 1.0f, kAnimationMs, false, 1.0, 1.0);
}

juce::Point<int> view_position(const PatcherViewport &viewport)
{
    return {viewport.getViewPositionX(), viewport.getViewPositionY()};
}

/* The selected boxes come into sight, at once. */
void scrollSelectionIntoView(PatcherComponent &canvas)
{
    long count = 0;
    t_atom *atoms = nullptr;
    canvas.getSelectedBoxes(&count, &atoms);
    // The box pointers are copied out first, because the atom array is ours to free before the
    // span is asked for.
    std::vector<t_object *> boxes;
    for (long k = 0; k < count; ++k)
        boxes.push_back(static_cast<t_object *>(atom_getobj(atoms + k)));
    if (atoms)
        sysmem_freeptr(atoms);
    t_rect span = {0, 0, 0, 0};
    if (!boxes.empty() && jpatcher_boxspan(canvas.getPatcher(), canvas.getPatcherView(), long(boxes.size()),
                                           boxes.data(), &span) == KERNEL_ERR_NONE)
        canvas.scrollViewportToShow(&span, false);
}

} // namespace

bool PatcherFrameComponent::isFullScreen() const
{
    const juce::Component *top = getTopLevelComponent();
    const juce::ComponentPeer *peer = top->getPeer();
    // A window without a native peer can still count as full screen through kiosk mode.
    return (peer && peer->isFullScreen()) || juce::Desktop::getInstance().getKioskModeComponent() == top;
}

/* The user drags one of the window's own resizers with Command held. */
bool PatcherFrameComponent::isCommandResize() const
{
    const juce::ModifierKeys mods = juce::ModifierKeys::currentModifiers;
    if (!drawerOpen || !mods.isCommandDown() || !mods.isAnyMouseButtonDown())
        return false;
    juce::Component *under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    bool resizer =
        dynamic_cast<juce::ResizableBorderComponent *>(under) || dynamic_cast<juce::ResizableCornerComponent *>(under);
    // The parent test leaves out resizers of other windows; with nothing under the mouse both
    // casts give null and the answer is false.
    return resizer && getTopLevelComponent()->isParentOf(under);
}

void PatcherFrameComponent::layout(int drawerWidth)
{
    // A drawerWidth of 0 means that the drawer keeps its present width. The guard is needed
    // because setting the area's bounds below calls componentMovedOrResized(), which calls
    // layout() again.
    juce::Component *area = getComponentForPatcher();
    if (layingOut || !area)
        return;
    const juce::ScopedValueSetter<bool> once(layingOut, true);
    using P = PatcherToolbarComponent;
    int top = extent(P::top), left = extent(P::left), right = extent(P::right), bottom = extent(P::bottom);
    int bars = getHeightOfTopBarsThatCurrentlyConsumePatcherSpace();
    int dividerWidth = divider ? divider->getWidth() : 0;
    int drawerW = drawer ? (drawerWidth ? drawerWidth : drawer->getWidth()) : 0;
    focusContainer->setBounds(getLocalBounds());

    juce::Component *kiosk = juce::Desktop::getInstance().getKioskModeComponent();
    bool kioskNow = kiosk && (kiosk == this || kiosk->isParentOf(this));
    // Visibility changes only on entering or leaving kiosk mode. Divider and drawer are made
    // together, so testing one covers both.
    if (kioskNow != inKioskMode && divider) {
        divider->setVisible(!kioskNow && drawerOpen);
        drawer->setVisible(!kioskNow && drawerOpen);
    }
    inKioskMode = kioskNow;
    if (inKioskMode)
        top = left = right = bottom = drawerW = dividerWidth = 0;
    const bool commandResize = isCommandResize();
    const int width = getWidth();
    const int room = drawerOpen ? dividerWidth + drawerW : 0;

    int areaWidth = 0, areaHeight = 0;
    // While the window moves, the canvas keeps its size and the animated side takes the
    // difference. With the drawer open, a width of 830, drawer and divider of 200, no right
    // toolbar and a canvas of 600, the left side gets 30.
    if (windowAnimating) {
        areaWidth = area->getWidth();
        areaHeight = area->getHeight();
        if (drawerOpen && animatedComponent == getPatcherToolbarComponent(P::left))
            left = width - (room + right + areaWidth);
        else if (drawerOpen && animatedComponent == getPatcherToolbarComponent(P::right))
            right = width - (room + left + areaWidth);
        else if (centreCanvas)
            left = right = (width - (drawerW + dividerWidth + areaWidth)) / 2;
    } else {
        // Here the canvas width is given and the drawer takes the rest: 1000 wide with a divider
        // of 8, no side toolbars and a canvas of 700 leaves 292.
        if (canvasAnimating || commandResize) {
            areaWidth = area->getWidth();
            int rest = width - (dividerWidth + left + right + areaWidth);
            // A Command resize does not squeeze the drawer below 50: if only 40 would be left for
            // a drawer of 60, the drawer keeps its 60 and the canvas gives way.
            if (commandResize && rest <= 49 && drawer && rest < drawer->getWidth())
                areaWidth = width - left - right - dividerWidth - drawerW;
            else
                drawerW = rest;
        } else {
            areaWidth = width - left - right - room;
        }
        areaHeight = getHeight() - top - bars - bottom;
    }
    juce::Rectangle<int> areaBounds(left, top + bars, std::max(0, areaWidth), std::max(0, areaHeight));

    if (windowAnimating && animatedComponent != drawer.get()) {
        // The canvas stays still on screen while the window moves around it.
        juce::Point<int> moved = getScreenPosition() + areaBounds.getPosition() - canvasScreenBounds.getPosition();
        // If the canvas must stay at screen x 100 while the frame is at 90 and left is 40, moved.x
        // is 30. The container goes to -30, which puts the canvas at 90 - 30 + 40 = 100, and is 30
        // wider so that it still reaches the frame's right edge.
        focusContainer->setBounds(-moved.x, -moved.y, std::max(0, width + moved.x), std::max(0, getHeight() + moved.y));
    }
    // Skipped in kiosk mode, where drawerW is 0: writing it would lose the width the drawer needs
    // afterwards.
    if (divider && !inKioskMode) {
        int x = left + right + areaBounds.getWidth();
        divider->setBounds(x, 0, dividerWidth, getHeight());
        drawer->setBounds(x + dividerWidth, 0, std::max(0, drawerW), getHeight());
        if (commandResize)
            drawer->keepWidthAsPreferred();
    }
    placeToolbars(areaBounds, bars);
    area->setBounds(areaBounds);
    // The bars come last and from the top down, since they hang from the top toolbar and from each
    // other.
    for (auto *bar : {paletteSlot.get(), findContainer.get(), messageContainer.get()})
        bar->updatePositioners();
}

void PatcherFrameComponent::placeToolbars(juce::Rectangle<int> area, int bars)
{
    using P = PatcherToolbarComponent;
    P *b = getPatcherToolbarComponent(P::bottom), *t = getPatcherToolbarComponent(P::top);
    P *l = getPatcherToolbarComponent(P::left), *r = getPatcherToolbarComponent(P::right);
    const int across = extent(P::left) + extent(P::right) + area.getWidth();
    // Real heights are used here, not extents, so a toolbar without room lies just outside: with
    // extent 0, a top toolbar of height 30 lands at y -30, ready to slide in.
    const int sideY = area.getY() - bars - t->getHeight();
    const int sideHeight = t->getHeight() + bars + area.getHeight() + b->getHeight();
    // A toolbar's own animation would overwrite the bounds set below; false stops it where it is,
    // without a jump to its end.
    for (P *toolbar : {b, t, l, r})
        animator().cancelAnimation(toolbar, false);
    b->setBounds(0, area.getBottom(), across, b->getHeight());
    t->setBounds(0, area.getY() - bars - t->getHeight(), across, t->getHeight());
    l->setBounds(area.getX() - l->getWidth(), sideY, l->getWidth(), sideHeight);
    r->setBounds(area.getRight(), sideY, r->getWidth(), sideHeight);
}

juce::Rectangle<int> PatcherFrameComponent::monitorArea() const
{
    const juce::Component *top = getTopLevelComponent();
    const auto *display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(top->getScreenBounds());
    juce::Rectangle<int> monitor = display ? display->userArea : juce::Rectangle<int>();
    // The native borders are taken off because the result is compared with the frame's bounds, not
    // with the outer window.
    if (const juce::ComponentPeer *peer = top->getPeer())
        if (auto borders = peer->getFrameSizeIfPresent())
            monitor = borders->subtractedFrom(monitor);
    // With the drawer moving, the allowed area starts at the frame's left edge, so the window can
    // grow to the right but is not pushed left to make room.
    if (animatedComponent && animatedComponent == drawer.get())
        monitor.setLeft(getScreenX());
    return monitor;
}

void PatcherFrameComponent::updateWindowBounds()
{
    juce::Component *area = getComponentForPatcher();
    if (!area)
        return;
    const juce::Rectangle<int> monitor = monitorArea();
    const bool drawerAnimated = drawer && animatedComponent == drawer.get();
    const bool opening = drawerAnimated && drawerOpen;
    canvasAnimating = false;
    if (isFullScreen()) {
        resizeCanvasOnly = true;
    } else if (opening) {
        // With the monitor's right edge at 1920 and a frame at 500, 1000 wide, room is 410 after a
        // margin of 10. A preferred width of 450 is then cut to 410; a frame 1200 wide leaves 210,
        // and the canvas shrinks instead.
        int room = monitor.getRight() - getScreenX() - getWidth() - 10;
        if (drawer->preferredWidth > room) {
            if (room >= kMinimumRoomForDrawer)
                drawer->setSize(room, drawer->getHeight());
            else
                resizeCanvasOnly = true;
        }
    }
    // Taken before anything moves: layout() holds the canvas to this place while the window
    // changes around it.
    canvasScreenBounds = area->getScreenBounds();
    if (resizeCanvasOnly && opening)
        drawer->setSize(0, drawer->getHeight()); // it grows as the canvas shrinks
    juce::Rectangle<int> bounds = getBoundsForPatcherComponentBounds(canvasScreenBounds);
    juce::Rectangle<int> clamped = bounds.withSize(std::min(bounds.getWidth(), monitor.getWidth()),
                                                   std::min(bounds.getHeight(), monitor.getHeight()));
    // If the monitor is too narrow for the frame with its drawer, the window is left alone and the
    // canvas gives up the room.
    if (drawerAnimated && clamped.getWidth() < bounds.getWidth())
        resizeCanvasOnly = true;
    clamped = clamped.constrainedWithin(monitor);
    // When the frame is pushed back onto the monitor, the canvas's resting place moves along: from
    // x -40 to 0 adds 40.
    canvasScreenBounds += clamped.getPosition() - bounds.getPosition();

    if (resizeCanvasOnly) {
        int width = area->getWidth();
        // The divider comes out of the preferred width. Without side toolbars, a canvas of 1000
        // and a preferred 300 give a canvas of 700, a divider of 8 and a drawer of 292; closing
        // adds 8 + 292 and is back at 1000.
        if (drawerAnimated)
            width = opening ? width - drawer->preferredWidth : width + divider->getWidth() + drawer->getWidth();
        canvasAnimating = true;
        animate(area, area->getBounds().withWidth(std::max(0, width)));
    } else {
        // Set before the animation starts, so that the first step's layout() already keeps the
        // canvas size.
        windowAnimating = true;
        animateWindowTo(clamped);
    }
}

/* The top-level window's bounds for the frame's new screen bounds: the
   window keeps its borders around the frame. */
void PatcherFrameComponent::animateWindowTo(juce::Rectangle<int> frameScreenBounds)
{
    juce::Component *top = getTopLevelComponent();
    juce::Rectangle<int> now = getScreenBounds(), window = top->getScreenBounds();
    // The offsets between window and frame are carried over: a window 820 wide around a frame of
    // 800 becomes 1020 for a frame of 1000.
    juce::Rectangle<int> to(frameScreenBounds.getX() - (now.getX() - window.getX()),
                            frameScreenBounds.getY() - (now.getY() - window.getY()),
                            frameScreenBounds.getWidth() + window.getWidth() - now.getWidth(),
                            frameScreenBounds.getHeight() + window.getHeight() - now.getHeight());
    if (!top->isOnDesktop() && top->getParentComponent())
        to = top->getParentComponent()->getLocalArea(nullptr, to);
    animate(top, to);
}

void PatcherFrameComponent::cancelCurrentWindowAnimation()
{
    juce::Component *target = windowAnimating   ? getTopLevelComponent()
                              : canvasAnimating ? getComponentForPatcher()
                                                : nullptr;
    if (!target)
        return;
    // The target jumps to its final bounds, and the synchronous message runs
    // changeListenerCallback() before this returns, so callers go on with cleared flags.
    animator().cancelAnimation(target, true);
    animator().sendSynchronousChangeMessage();
}

void PatcherFrameComponent::changeListenerCallback(juce::ChangeBroadcaster *)
{
    // The animator is shared by the whole desktop and also reports other components' animations,
    // as well as the start of this one; both tests wait for the end of our own.
    if (!windowAnimating && !canvasAnimating)
        return;
    if (animator().isAnimating(getTopLevelComponent()) || animator().isAnimating(getComponentForPatcher()))
        return;
    // Both cases must be read before the lines below clear the state they depend on.
    const bool closedDrawer = drawer && animatedComponent == drawer.get() && !drawerOpen;
    const bool openedInside = drawer && animatedComponent == drawer.get() && drawerOpen && canvasAnimating;
    windowAnimating = canvasAnimating = centreCanvas = false;
    animatedComponent = nullptr;
    // A closing drawer stays visible until now, so that it can be seen sliding away.
    if (divider && !drawerOpen) {
        divider->setVisible(false);
        drawer->setVisible(false);
    }
    layout();
    PatcherViewport *viewport = patcherComponent ? patcherComponent->getViewport() : nullptr;
    if (!viewport)
        return;
    // The old scroll position returns only if the view is still where the opening left it. Opened
    // at 0 and scrolled to 120, it goes back to 0 from 120, but a view since moved to 200 stays.
    if (closedDrawer && view_position(*viewport) == viewPositionAfterDrawer) {
        viewport->setViewPosition(viewPositionBeforeDrawer.x, viewPositionBeforeDrawer.y);
        patcherComponent->scheduleBoundsUpdate();
    } else if (openedInside) {
        // The canvas has just become narrower, which may have hidden the selection; both positions
        // are kept for the closing.
        viewPositionBeforeDrawer = view_position(*viewport);
        scrollSelectionIntoView(*patcherComponent);
        viewPositionAfterDrawer = view_position(*viewport);
    }
}

void PatcherFrameComponent::openDrawer(juce::Component *content)
{
    if (!drawer) {
        drawer = std::make_unique<DrawerComponent>(*this, object_attr_getobj(view, gensym("drawercontroller")));
        divider = std::make_unique<DividerComponent>(*drawer, *this);
        // Children of the frame itself, not of the focus container, so the container's shift
        // during a window animation does not move them.
        addChildComponent(*divider);
        addChildComponent(*drawer);
    }
    cancelCurrentWindowAnimation();
    drawer->setContentComponent(content);
    layout();
    // An open drawer only changes its content; no animation is needed.
    if (drawerOpen)
        return;
    drawerOpen = true;
    resizeCanvasOnly = false;
    divider->setVisible(true);
    drawer->setVisible(true);
    animatedComponent = drawer.get();
    // Open flag, visibility and width all have to be set before updateWindowBounds(), which counts
    // the drawer's room from them.
    drawer->setSize(drawer->preferredWidth, getHeight());
    updateWindowBounds();
}

void PatcherFrameComponent::closeDrawer()
{
    if (!drawer || !drawerOpen)
        return;
    cancelCurrentWindowAnimation();
    drawerOpen = false;
    animatedComponent = drawer.get();
    updateWindowBounds();
}

int PatcherFrameComponent::getDrawerWidth() const
{
    return drawer && drawerOpen ? drawer->getWidth() : 0;
}

void PatcherFrameComponent::dividerBarDragStart()
{
    // Dynamic toolbars that show hide while the divider is dragged.
    for (auto &toolbar : toolbars)
        toolbar->hideDynamicToolbar(true);
}

void PatcherFrameComponent::dividerBarDragged(int width, int height)
{
    // A view may keep its drawer's width (a tour's window does).
    if (view && object_attr_getlong(view, gensym("drawer_cantresize")))
        return;
    // Set first: a drag down to 0 would read as "keep the width" to layout.
    if (drawer)
        drawer->setSize(width, height);
    layout(width);
}

void PatcherFrameComponent::dividerBarDragStop(const juce::Rectangle<int> &)
{
    if (!drawer)
        return;
    // Closing this way leaves preferredWidth as it was, so the next opening does not start from
    // the narrow dragged width.
    if (drawer->getWidth() < kDrawerCloseWidth)
        closeDrawer();
    else
        drawer->keepWidthAsPreferred();
}

} // namespace vyl::editor
