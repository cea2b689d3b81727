/*
 * The two pointer watchers of a patcher toolbar: the one over the whole
 * frame that slides a dynamic toolbar in when the pointer rests in its
 * activation strip and out once it has left, and the one over the toolbar
 * that opens the edit menu on a popup click.
 */
#include "../toolbar/patcher_toolbar_item_component.h"
#include "patcher_frame_component.h"
#include "patcher_toolbar_component.h"

namespace vyl::editor {

namespace {

// Waits before sliding in and before sliding out, in milliseconds.
constexpr int kShowDelayMs = 150, kHideDelayMs = 400;

} // namespace

// Listening with true also brings in events from the frame's nested children, so the pointer is
// followed over the canvas and the bars too. The frame's starting bounds are kept for the size
// test in componentMovedOrResized.
PatcherToolbarPatcherComponentMouseListener::PatcherToolbarPatcherComponentMouseListener(PatcherToolbarComponent &t)
    : toolbar(t)
{
    if (PatcherFrameComponent *frame = toolbar.getFrame()) {
        frame->addMouseListener(this, true);
        frame->addComponentListener(this);
        lastFrameBounds = frame->getBounds();
    }
}

// The frame holds plain pointers to this listener, so both registrations must end before it goes.
PatcherToolbarPatcherComponentMouseListener::~PatcherToolbarPatcherComponentMouseListener()
{
    if (PatcherFrameComponent *frame = toolbar.getFrame()) {
        frame->removeMouseListener(this);
        frame->removeComponentListener(this);
    }
}

// False unless the frame is in dynamic mode and the toolbar is unpinned. The strip is the
// toolbar's dynamic bounds grown by the margin on each side, so with a margin of 4 a thickness of
// 34 becomes 42.
bool PatcherToolbarPatcherComponentMouseListener::isScreenPositionInActivationArea(juce::Point<int> screenPoint) const
{
    PatcherFrameComponent *frame = toolbar.getFrame();
    if (!frame || toolbar.getFrameMode() != PatcherToolbarComponent::dynamic || toolbar.isPinned())
        return false;
    const int margin = toolbar.getActivationMargin();
    juce::Rectangle<int> a = toolbar.getBoundsForDynamicLayout().expanded(margin);
    a.setSize(std::max(0, a.getWidth()), std::max(0, a.getHeight()));
    // The top strip also reaches down over the top bars: all of them while the toolbar shows,
    // otherwise just those that hide together with it.
    if (toolbar.getPosition() == PatcherToolbarComponent::top)
        a.setBottom(a.getBottom() + (toolbar.isShowing() ? frame->getHeightOfAllTopBars()
                                                         : frame->getHeightOfTopBarsThatShouldHideWithTheTopPatcherToolbar()));
    a = a.getIntersection(frame->getBoundsForPatcherAndVisibleBars().expanded(margin));
    return a.contains(frame->getLocalPoint(nullptr, screenPoint));
}

// Starts or stops the one timer that serves both showing and hiding; pendingShow records which of
// them it is for. Nothing happens while the toolbar or the window is being animated.
void PatcherToolbarPatcherComponentMouseListener::activateIfMouseEventIsInRange(const juce::MouseEvent &e)
{
    PatcherFrameComponent *frame = toolbar.getFrame();
    if (toolbar.isPinned() || !frame || frame->isAnimatingWindowBounds() ||
        juce::Desktop::getInstance().getAnimator().isAnimating(&toolbar))
        return;
    const bool inside = isScreenPositionInActivationArea(e.getScreenPosition());
    // Coming back into the strip calls off a hide that is still waiting.
    if (inside && toolbar.isShowing()) {
        stopTimer();
    } else if (inside) {
        // No show starts while the left button is held, as in a drag. A running timer is not
        // restarted, so further moves do not push the moment back: entering at 0 ms and moving at
        // 100 ms still fires at 150 ms.
        if (juce::ModifierKeys::getCurrentModifiersRealtime().isLeftButtonDown() || isTimerRunning())
            return;
        pendingShow = true;
        startTimer(kShowDelayMs);
    } else if (toolbar.isShowing()) {
        // Keyboard focus in the toolbar or in a top bar keeps it open although the pointer is
        // outside.
        if (isTimerRunning() || toolbar.hasKeyboardFocus(true) || frame->anyTopBarsHaveFocus())
            return;
        pendingShow = false;
        startTimer(kHideDelayMs);
    }
}

// Events arrive from many components, so the test uses the screen position and not the component
// that sent the event. The pin tab paints itself by this state.
void PatcherToolbarPatcherComponentMouseListener::trackMouseOverToolbar(const juce::MouseEvent &e)
{
    const juce::Point<int> local = toolbar.getLocalPoint(nullptr, e.getScreenPosition());
    toolbar.setMouseOverToolbar(toolbar.getLocalBounds().contains(local));
}

void PatcherToolbarPatcherComponentMouseListener::mouseMove(const juce::MouseEvent &e)
{
    activateIfMouseEventIsInRange(e);
}

void PatcherToolbarPatcherComponentMouseListener::mouseEnter(const juce::MouseEvent &e)
{
    activateIfMouseEventIsInRange(e);
    trackMouseOverToolbar(e);
}

// Starts no timer; hiding is begun by a later move or enter outside the strip.
void PatcherToolbarPatcherComponentMouseListener::mouseExit(const juce::MouseEvent &e)
{
    trackMouseOverToolbar(e);
}

void PatcherToolbarPatcherComponentMouseListener::componentMovedOrResized(juce::Component &c, bool, bool wasResized)
{
    PatcherFrameComponent *frame = toolbar.getFrame();
    const bool sized = c.getWidth() != lastFrameBounds.getWidth() || c.getHeight() != lastFrameBounds.getHeight();
    // Updated before the test, so a resize that is ignored, such as one during a window animation,
    // still becomes the size to compare with next time.
    lastFrameBounds = c.getBounds();
    if (frame && wasResized && sized && toolbar.getFrameMode() == PatcherToolbarComponent::dynamic &&
        !frame->isAnimatingWindowBounds())
        toolbar.hideDynamicToolbar(false);
}

void PatcherToolbarPatcherComponentMouseListener::timerCallback()
{
    // juce::Timer repeats until stopped, and one shot is wanted.
    stopTimer();
    if (pendingShow) {
        // The pointer may have left during the wait, so its present position decides. The hide
        // branch needs no such test, because re-entry has already stopped the timer.
        if (isScreenPositionInActivationArea(juce::Desktop::getMousePosition()))
            toolbar.showDynamicToolbar(true);
        pendingShow = false;
    } else {
        toolbar.hideDynamicToolbar(true);
    }
}

void PatcherToolbarEditorMouseListener::mouseDown(const juce::MouseEvent &e)
{
    if (!e.mods.isPopupMenu())
        return;
    PatcherToolbarItemComponent *item = dynamic_cast<PatcherToolbarItemComponent *>(e.eventComponent);
    // A click may land on the control inside an item; it then counts for the item that holds the
    // control. Anywhere else item stays null, and the menu can offer additions only.
    if (!item && e.eventComponent)
        if (auto *holder = dynamic_cast<PatcherToolbarItemComponent *>(e.eventComponent->getParentComponent());
            holder && holder->getControlComponent() == e.eventComponent)
            item = holder;
    toolbar.showEditMenu(e.getScreenPosition(), item);
}

} // namespace vyl::editor
