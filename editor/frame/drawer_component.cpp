/*
 * The drawer's content and width, and the divider's drag and colour.
 */
#include "drawer_component.h"

#include "patcher_frame_component.h"

#include <algorithm>

#include "vyl/internal/attr_args.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/symbol.h"

namespace vyl::editor {

// Holds a patcher window's side drawer and the bar that resizes it. The drawer fills itself with
// one content component that it does not own, and its width survives through the controller's
// "drawerwidth" attribute, read on construction and written by keepWidthAsPreferred. The divider
// does not resize anything itself: it turns a drag into a proposed width and leaves applying it to
// its listener, which hears a start, the drags and a stop in that order.
DrawerComponent::DrawerComponent(PatcherFrameComponent &frame, t_object *drawerController)
    : preferredWidth(0), frame(frame), drawerController(drawerController)
{
    int width = drawerController ? static_cast<int>(object_attr_getlong(drawerController, gensym("drawerwidth"))) : 0;
    preferredWidth = std::max(0, width);
    setSize(preferredWidth, frame.getHeight());
}

void DrawerComponent::setContentComponent(juce::Component *newContent)
{
    if (content.getComponent() == newContent)
        return;
    // The old content is only detached, not deleted. The reference is a safe pointer, so content
    // deleted elsewhere counts as none.
    if (content)
        removeChildComponent(content.getComponent());
    content = newContent;
    if (newContent) {
        newContent->setTopLeftPosition(0, 0);
        addAndMakeVisible(newContent);
    }
    // Changing the content does not change the drawer's size, so JUCE would not call this by
    // itself.
    resized();
}

// The width is also kept here, so without a controller it still lasts as long as this drawer.
void DrawerComponent::keepWidthAsPreferred()
{
    preferredWidth = getWidth();
    if (drawerController)
        object_attr_setlong(drawerController, gensym("drawerwidth"), preferredWidth);
}

void DrawerComponent::resized()
{
    if (content)
        content->setBounds(getLocalBounds());
}

DividerComponent::DividerComponent(DrawerComponent &drawer, DividerComponentListener &listener)
    : drawer(drawer), listener(listener)
{
    // The height starts at 0, so the bar is invisible until it is laid out.
    setSize(dividerWidth, 0);
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
}

void DividerComponent::mouseEnter(const juce::MouseEvent &)
{
    setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
}

void DividerComponent::mouseExit(const juce::MouseEvent &)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
}

void DividerComponent::mouseDown(const juce::MouseEvent &)
{
    listener.dividerBarDragStart();
    // Taken once per drag: mouseDrag measures from this width and mouseUp hands it to the listener
    // as the state before the drag.
    dragStartBounds = drawer.getBounds();
}

void DividerComponent::mouseDrag(const juce::MouseEvent &e)
{
    // A frame narrower than the divider still gives a width of 0, never
    // a negative one.
    int widest = std::max(0, (getParentComponent() ? getParentComponent()->getWidth() : 0) - getWidth());
    // The drawer lies to the right, so moving left widens it: from 200, a drag of -30 gives 230.
    // In a parent 400 wide the 3-pixel divider limits it to 397.
    int width = std::clamp(dragStartBounds.getWidth() - e.getDistanceFromDragStartX(), 0, widest);
    listener.dividerBarDragged(width, drawer.getHeight());
}

void DividerComponent::mouseUp(const juce::MouseEvent &)
{
    listener.dividerBarDragStop(dragStartBounds);
}

namespace {

// A JUCE top-level window knows whether it is active. For another kind of top component the focus
// of its native peer decides, and without a peer the answer is false.
bool window_is_active(const juce::Component &c)
{
    const juce::Component *top = c.getTopLevelComponent();
    if (auto *window = dynamic_cast<const juce::TopLevelWindow *>(top))
        return window->isActiveWindow();
    const juce::ComponentPeer *peer = top ? top->getPeer() : nullptr;
    return peer && peer->isFocused();
}

} // namespace

void DividerComponent::paint(juce::Graphics &g)
{
    // The grey stays in use if the lookup does not replace it.
    t_jrgba on = {0.6, 0.6, 0.6, 1.0};
    jcolor_getcolor(gensym(window_is_active(*this) ? "toolbar_divider_active" : "toolbar_divider_inactive"), &on,
                    nullptr);
    g.fillAll(juce::Colour::fromFloatRGBA(float(on.red), float(on.green), float(on.blue), float(on.alpha)));
}

} // namespace vyl::editor
