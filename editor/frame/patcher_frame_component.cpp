/*
 * The frame's making and freeing, its toolbars, the conversions between
 * frame and patcher-area bounds, and the focus container.
 */
#include "patcher_frame_component.h"

#include <algorithm>

#include "../canvas/patcher_component.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/typedcall.h"

namespace vyl::editor {

// Builds the parts around a patcher canvas, takes them down again, and converts between
// patcher-area bounds and frame bounds. The parts sit in a focus container that also sends the
// keyboard focus back to where it last was. The conversions rest on extent() and
// sideExtentTotal(), which tell how much room the toolbars and the drawer take at that moment, so
// results change with visibility and the animation flags. A toolbar change ends in layout() when
// the window keeps its size, or in updateWindowBounds() when the window has to grow or shrink.
PatcherFrameComponent::PatcherFrameComponent(t_object *view, PatcherComponent *canvas)
    : view(view), patcherComponent(canvas)
{
    setWantsKeyboardFocus(false);
    focusContainer = std::make_unique<PatcherFrameComponentFocusContainer>(*this);
    addAndMakeVisible(*focusContainer);
    if (canvas)
        focusContainer->addAndMakeVisible(canvas);
    // Passing false keeps a window animation from starting here, while the toolbars and bars are
    // still to be made.
    setToolbarMode(object_attr_getchar(view, gensym("toolbarvisible")) ? PatcherToolbarComponent::dynamic
                                                                       : PatcherToolbarComponent::noToolbars,
                   false);
    for (int position = 0; position < 4; ++position) {
        toolbars[size_t(position)] = std::make_unique<PatcherToolbarComponent>(this, position);
        focusContainer->addChildComponent(*toolbars[size_t(position)]);
    }
    saveByName = std::make_unique<SaveByNameComponent>(this);
    // Each container takes the one above it by reference, so they are made from the top down.
    paletteSlot = std::make_unique<PatcherFrameBarContainerComponent>(
        *this, *getPatcherToolbarComponent(PatcherToolbarComponent::top), nullptr);
    findContainer = std::make_unique<PatcherFrameBarContainerComponent>(*this, *paletteSlot, &findBar);
    messageContainer = std::make_unique<PatcherFrameBarContainerComponent>(*this, *findContainer, &messageBar);
    messageBar.addListener(this);
    for (auto &toolbar : toolbars)
        toolbar->setVisible(toolbar->getNumItems() > 0);
    // Each bar hides under the one above it: the lower ones go in first.
    for (auto *bar : {messageContainer.get(), findContainer.get(), paletteSlot.get()})
        focusContainer->addAndMakeVisible(*bar);
    // Bars slide out from under the top toolbar; the bottom one lies over it.
    getPatcherToolbarComponent(PatcherToolbarComponent::top)->toFront(false);
    getPatcherToolbarComponent(PatcherToolbarComponent::bottom)->toFront(false);
    // Listening starts this late because a resized canvas leads to layout(), which uses the
    // toolbars and bar containers without testing for null.
    if (canvas)
        canvas->addComponentListener(this);
    juce::Desktop::getInstance().getAnimator().addChangeListener(this);
}

PatcherFrameComponent::~PatcherFrameComponent()
{
    // The animator belongs to the desktop and outlives the frame, so it must not keep a pointer to
    // this listener.
    juce::Desktop::getInstance().getAnimator().removeChangeListener(this);
    if (tabbedComponent)
        removeTabbedComponent();
    // The safe pointer is null if the canvas was deleted first; otherwise the canvas is only
    // detached here, not deleted.
    if (patcherComponent) {
        patcherComponent->removeComponentListener(this);
        focusContainer->removeChildComponent(patcherComponent.getComponent());
    }
}

void PatcherFrameComponent::setToolbarMode(PatcherToolbarMode mode, bool updateWindow)
{
    // Finishes a running animation first, so that its end callback has cleared the old flags
    // before centreCanvas is set below.
    cancelCurrentWindowAnimation();
    t_symbol *id = object_attr_getsym(view, gensym("toolbarid"));
    // Only two toolbar ids may have dynamic toolbars; a view with another id gets alwaysShown
    // instead, while noToolbars passes unchanged.
    if (mode == PatcherToolbarComponent::dynamic && id != gensym("patchereditor") && id != gensym("sorneditor9"))
        mode = PatcherToolbarComponent::alwaysShown;
    toolbarMode = mode;
    if (isFullScreen()) {
        layout();
    } else if (updateWindow) {
        // During the animation this makes extent() count each visible toolbar, and lets layout()
        // split the spare width evenly between left and right.
        centreCanvas = true;
        updateWindowBounds();
    }
}

void PatcherFrameComponent::notifyToolbarPinChanged(PatcherToolbarComponent *toolbar)
{
    animatedComponent = toolbar;
    if (isFullScreen())
        layout();
    else
        updateWindowBounds();
}

void PatcherFrameComponent::invalidateToolbar()
{
    for (auto &toolbar : toolbars)
        toolbar->updateToolbar();
}

void PatcherFrameComponent::toolbarChanged()
{
    for (auto &toolbar : toolbars) {
        toolbar->toolbarChanged();
        toolbar->setVisible(toolbar->getNumItems() > 0);
    }
    layout();
}

void PatcherFrameComponent::updateToolbarTimers()
{
    for (auto &toolbar : toolbars)
        toolbar->updateTimer();
}

PatcherToolbarComponent *PatcherFrameComponent::getPatcherToolbarComponent(int position) const
{
    return position >= 0 && position < 4 ? toolbars[size_t(position)].get() : nullptr;
}

juce::Component *PatcherFrameComponent::getToolbarItemForCommand(t_symbol *command) const
{
    for (const auto &toolbar : toolbars)
        if (juce::Component *item = toolbar->getItemForCommand(command))
            return item;
    return nullptr;
}

void PatcherFrameComponent::showSaveByName(t_object *owner)
{
    saveByName->setOwner(owner);
    saveByName->activate(true);
}

/* A toolbar's room on its side: none while it is hidden or should not
   show, unless a window animation is making room for it. */
int PatcherFrameComponent::extent(int position) const
{
    const PatcherToolbarComponent *t = getPatcherToolbarComponent(position);
    if (!t || !t->isVisible())
        return 0;
    // The second test keeps a leaving toolbar's room until the animation ends. From rest, the
    // target bounds are computed before windowAnimating is set, so a 30 pixel toolbar that should
    // no longer show counts 0 in the target but 30 on the way there.
    if (!t->shouldToolbarBeShowing() && !(windowAnimating && (centreCanvas || t == animatedComponent)))
        return 0;
    return t->isHorizontal() ? t->getHeight() : t->getWidth();
}

/* The room right of the canvas that the open drawer and divider take. */
int PatcherFrameComponent::sideExtentTotal() const
{
    // Closing clears drawerOpen before the window's target is computed, so the target leaves the
    // drawer out although it is still visible.
    if (!drawerOpen)
        return 0;
    return (divider && divider->isVisible() ? divider->getWidth() : 0) +
           (drawer && drawer->isVisible() ? drawer->getWidth() : 0);
}

juce::Rectangle<int> PatcherFrameComponent::getBoundsForPatcherComponentBounds(juce::Rectangle<int> area) const
{
    using P = PatcherToolbarComponent;
    // For an area at 100, 100 of 400 x 300 with a top toolbar of 30, bars of 24, right 40, bottom
    // 30 and no drawer, the frame is at 100, 46 with size 440 x 384.
    int top = area.getY() - extent(P::top) - getHeightOfTopBarsThatCurrentlyConsumePatcherSpace();
    int left = area.getX() - extent(P::left);
    int right = area.getRight() + extent(P::right) + sideExtentTotal();
    int bottom = area.getBottom() + extent(P::bottom);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

juce::Rectangle<int>
PatcherFrameComponent::getPatcherComponentBoundsForPatcherFrameComponentBounds(juce::Rectangle<int> frame) const
{
    using P = PatcherToolbarComponent;
    // The inverse of the conversion above, as long as the frame is large enough; a frame smaller
    // than its toolbars gives an area of size 0, not a negative one.
    int top = frame.getY() + extent(P::top) + getHeightOfTopBarsThatCurrentlyConsumePatcherSpace();
    int left = frame.getX() + extent(P::left);
    int right = frame.getRight() - extent(P::right) - sideExtentTotal();
    int bottom = frame.getBottom() - extent(P::bottom);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

namespace {

juce::Rectangle<int> to_rectangle(t_rect r)
{
    // Position and size are rounded separately: x 10.4 with width 20.4 becomes 10 and 20, so the
    // right edge goes from 30.8 to 30.
    return juce::Rectangle<double>(r.x, r.y, r.width, r.height).toNearestInt();
}

t_rect to_rect(juce::Rectangle<int> r)
{
    return {double(r.getX()), double(r.getY()), double(r.getWidth()), double(r.getHeight())};
}

} // namespace

t_rect PatcherFrameComponent::getBoundsForPatcherComponentBounds(t_rect area)
{
    return to_rect(getBoundsForPatcherComponentBounds(to_rectangle(area)));
}

t_rect PatcherFrameComponent::getPatcherComponentBoundsForPatcherFrameComponentBounds(t_rect frame)
{
    return to_rect(getPatcherComponentBoundsForPatcherFrameComponentBounds(to_rectangle(frame)));
}

void PatcherFrameComponent::adjustPatcherRectForSave(t_rect *r) const
{
    if (!r)
        return;
    int bars = getHeightOfTopBarsThatCurrentlyConsumePatcherSpace();
    // The top edge moves up and the bottom edge stays: with bars of 24, y 200 and height 300
    // become 176 and 324.
    r->y -= bars;
    r->height += bars;
}

void PatcherFrameComponent::resized()
{
    // Once the frame has a new size, a drawer that was opened inside the window closes by
    // shrinking the window, no longer by widening the canvas.
    resizeCanvasOnly = false;
    layout();
    sizeClickScreen();
}

void PatcherFrameComponent::componentMovedOrResized(juce::Component &component, bool, bool wasResized)
{
    // This drives the canvas animation: each step resizes the canvas, and layout() gives the
    // drawer the rest. Resizes made by layout() itself come back here too and stop at its
    // layingOut guard.
    if (wasResized && &component == getComponentForPatcher())
        layout();
}

PatcherFrameComponentFocusContainer::PatcherFrameComponentFocusContainer(PatcherFrameComponent &frame) : frame(frame)
{
    // Clicks on the container's own empty area fall through, while its children still get theirs.
    setInterceptsMouseClicks(false, true);
    setWantsKeyboardFocus(true);
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

PatcherFrameComponentFocusContainer::~PatcherFrameComponentFocusContainer()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
}

void PatcherFrameComponentFocusContainer::globalFocusChanged(juce::Component *focused)
{
    if (!focused || (focused != this && !isParentOf(focused)))
        return;
    // The container never remembers itself, or focusGained() would hand the focus back to itself.
    if (focused != this)
        lastFocused = focused;
    activateView();
}

void PatcherFrameComponentFocusContainer::focusGained(FocusChangeType)
{
    // A remembered component that was deleted reads as null and the canvas takes the focus; one
    // that still exists but is not showing leaves the focus here.
    if (lastFocused) {
        if (lastFocused->isShowing())
            lastFocused->grabKeyboardFocus();
    } else if (juce::Component *canvas = frame.getActivePatcherComponent()) {
        canvas->grabKeyboardFocus();
    }
}

void PatcherFrameComponentFocusContainer::activateView()
{
    t_object *active = frame.getActivePatcherview();
    // A view that cannot be activated yet is left as it is.
    t_symbol *activate = gensym("activate");
    if (active && !object_attr_getchar(active, gensym("active")) && zgetfn(active, activate))
        object_method_long(active, activate, 1, nullptr);
}

} // namespace vyl::editor
