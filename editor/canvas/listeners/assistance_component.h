/*
 * The owner of one assistance bubble: an invisible child of the canvas,
 * made when the assistance is due, that puts the bubble beside the inlet
 * or outlet under the mouse with its text and colours, and takes it away
 * (and the clue it wrote) when it goes.
 */
#ifndef VYL_EDITOR_ASSISTANCE_COMPONENT_H
#define VYL_EDITOR_ASSISTANCE_COMPONENT_H

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor {

class BubbleMessageComponent;
class PatcherComponent;

class AssistanceComponent : public juce::Component {
public:
    explicit AssistanceComponent(PatcherComponent *canvas) : patcherComponent(canvas) {}
    ~AssistanceComponent() override;
    /* The bubble of the inlet or outlet under the mouse, if it is one. */
    void show();
    BubbleMessageComponent *getBubble() const;

private:
    /* 1 right of the first pending cord, -1 left of it, else 0. */
    int biasFromPendingCord(double boxLeft) const;

    PatcherComponent *patcherComponent;
    juce::Component::SafePointer<BubbleMessageComponent> bubble;
};

} // namespace vyl::editor

#endif
