/*
 * The bar containers: their positioners and the slide animation.
 */
#include "patcher_frame_bar_container.h"

#include "patcher_frame_component.h"

namespace vyl::editor {

PatcherFrameBarContainerComponent::PatcherFrameBarContainerComponent(PatcherFrameComponent &frame,
                                                                     juce::Component &above, juce::Component *bar)
    : frame(frame)
{
    using Edge = ComponentPositioner::Edge;
    // All three positioners must exist before setBarComponent runs, since it uses them. It also
    // replaces the top offset of 0, so the container starts out hidden.
    leftPositioner = std::make_unique<ComponentPositioner>(
        *frame.getPatcherToolbarComponent(PatcherToolbarComponent::left), *this, Edge::rightOf, false, 0);
    topPositioner = std::make_unique<ComponentPositioner>(above, *this, Edge::below, true, 0);
    rightPositioner = std::make_unique<ComponentPositioner>(
        *frame.getPatcherToolbarComponent(PatcherToolbarComponent::right), *this, Edge::leftOf, false, 0);
    setBarComponent(bar);
}

PatcherFrameBarContainerComponent::~PatcherFrameBarContainerComponent()
{
    // Stops a running slide where it is, without a jump to its end, so the animator no longer
    // moves this component. The bar is not owned here and is only detached.
    juce::Desktop::getInstance().getAnimator().cancelAnimation(this, false);
    if (bar)
        removeChildComponent(bar);
}

void PatcherFrameBarContainerComponent::setBarComponent(juce::Component *newBar)
{
    if (bar) {
        // Must be taken while the bar is still a child. With no bar to follow, paint draws this
        // picture, so the strip keeps its look while it slides out.
        if (!newBar)
            snapshot = createComponentSnapshot(getLocalBounds());
        removeChildComponent(bar);
    }
    bar = newBar;
    if (bar) {
        snapshot = {};
        setSize(getWidth(), bar->getHeight());
        addAndMakeVisible(bar);
    }
    placeBelowAbove();
    // Called outright because setSize does not trigger it when the size stays the same, and the
    // new bar still needs its bounds.
    resized();
    updatePositioners();
}

void PatcherFrameBarContainerComponent::placeBelowAbove()
{
    topPositioner->setOffset(shown ? 0 : -getHeight());
    topPositioner->updateBounds();
}

void PatcherFrameBarContainerComponent::updatePositioners()
{
    leftPositioner->updateBounds();
    topPositioner->updateBounds();
    rightPositioner->updateBounds();
}

void PatcherFrameBarContainerComponent::animateBar(bool show, int durationMs)
{
    if (show == shown)
        return;
    shown = show;
    // During a slide these are the bounds of the moment, so a reversal starts from where the bar
    // is. placeBelowAbove then jumps to the target just to measure it, and the old bounds are put
    // back before animating.
    juce::Rectangle<int> from = getBounds();
    placeBelowAbove();
    if (durationMs < 1)
        return;
    juce::Rectangle<int> to = getBounds();
    setBounds(from);
    juce::Desktop::getInstance().getAnimator().animateComponent(this, to, 1.0f, durationMs, false, 3.0, 0.0);
}

void PatcherFrameBarContainerComponent::paint(juce::Graphics &g)
{
    if (!bar && snapshot.isValid())
        g.drawImageAt(snapshot, 0, 0);
}

void PatcherFrameBarContainerComponent::resized()
{
    if (bar)
        bar->setBounds(getLocalBounds());
}

} // namespace vyl::editor
