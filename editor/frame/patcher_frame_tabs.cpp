/*
 * The frame's tabs: while the patcher hosts tabs, a tab container takes
 * the canvas's place in the frame and holds the canvas; the active view
 * and canvas are then those of the current tab.
 */
#include "patcher_frame_component.h"

#include "../canvas/patcher_component.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/symbol.h"

namespace vyl::editor {

// A tab view takes precedence; the frame's own view is the answer when there is no container, or
// when the current tab has no record or no view.
t_object *PatcherFrameComponent::getActivePatcherview() const
{
    t_object *current = tabbedComponent ? tabbedComponent->getCurrentTabPatcherview() : nullptr;
    return current ? current : view;
}

PatcherComponent *PatcherFrameComponent::getActivePatcherComponent() const
{
    t_object *active = getActivePatcherview();
    if (active == view)
        return patcherComponent.getComponent();
    PatcherComponent *canvas = nullptr;
    // canvas starts null, so a view that writes nothing through the pointer leaves a null result.
    object_method(active, gensym("patchercomponent"), &canvas);
    return canvas;
}

juce::Component *PatcherFrameComponent::getComponentForPatcher() const
{
    if (tabbedComponent)
        return tabbedComponent.get();
    return patcherComponent.getComponent();
}

void PatcherFrameComponent::updateTabs()
{
    t_object *patcher = object_attr_getobj(view, gensym("patcher"));
    if (!patcher || !jpatcher_gettabbyindex(patcher, 0)) {
        if (tabbedComponent) {
            removeTabbedComponent();
            resized();
        }
        return;
    }
    if (!tabbedComponent) {
        // The place is read while the canvas is still a child, so that the container lands at the
        // same depth. With the canvas gone the index is -1, which the toolkit takes as frontmost.
        const int index = focusContainer->getIndexOfChildComponent(patcherComponent.getComponent());
        juce::Rectangle<int> bounds = patcherComponent ? patcherComponent->getBounds() : getLocalBounds();
        if (patcherComponent)
            focusContainer->removeChildComponent(patcherComponent.getComponent());
        tabbedComponent = std::make_unique<PatcherTabbedComponent>(view);
        tabbedComponent->setTabBarDepth(26);
        tabbedComponent->setBounds(bounds);
        focusContainer->addAndMakeVisible(tabbedComponent.get(), index);
        tabbedComponent->addComponentListener(this);
    }
    // Runs for a container that already existed too, so a changed list of tabs is picked up here.
    tabbedComponent->updateTabs();
    resized();
}

void PatcherFrameComponent::removeTabbedComponent()
{
    const int index = focusContainer->getIndexOfChildComponent(tabbedComponent.get());
    tabbedComponent->removeComponentListener(this);
    focusContainer->removeChildComponent(tabbedComponent.get());
    // Destroying the container hides and detaches the canvas it showed, so this comes before the
    // canvas is added back below, where it gets its old parent, its depth and its visibility
    // again.
    tabbedComponent.reset();
    if (patcherComponent)
        focusContainer->addAndMakeVisible(patcherComponent.getComponent(), index);
}

} // namespace vyl::editor
