/*
 * The bubble beside a cord's watchpoint badge that shows the last message
 * the watchpoint saw, for 1.5 seconds, fading out over a quarter of one.
 * It lives on the desktop and deletes itself when it has faded; its cord
 * deletes it when the cord goes first.
 */
#ifndef VYL_EDITOR_WATCHPOINT_DISPLAY_COMPONENT_H
#define VYL_EDITOR_WATCHPOINT_DISPLAY_COMPONENT_H

#include <functional>

#include "vyl/internal/bubble_component.h"

namespace vyl::editor {

class PatchlineComponent;

class WatchpointDisplayComponent : public BubbleMessageComponent {
public:
    explicit WatchpointDisplayComponent(PatchlineComponent *cord);
    ~WatchpointDisplayComponent() override;

    void show();

    /* Puts a bubble on the desktop; tests without a display replace it. */
    static std::function<void(juce::Component *bubble, int styleFlags)> addBubbleToDesktop;

    PatchlineComponent *patchlineComponent;
};

} // namespace vyl::editor

#endif
