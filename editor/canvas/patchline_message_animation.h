/*
 * The dot that runs along a patch cord while the message debugger holds
 * or releases a message on it.  A breakpoint run goes from the outlet end
 * to the badge (or the middle) in 250 ms, rests there 500 ms, and repeats
 * while the cord pulsates; a continue run goes on to the inlet end and
 * then the cord deletes the animation.  Frames come every 20 ms.
 */
#ifndef VYL_EDITOR_PATCHLINE_MESSAGE_ANIMATION_H
#define VYL_EDITOR_PATCHLINE_MESSAGE_ANIMATION_H

#include <cstdint>

#include "patchline_badge_component.h"

namespace vyl::editor {

class PatchlineMessageAnimation : public ZoomableComponent, public juce::ChangeListener, public juce::Timer {
public:
    PatchlineMessageAnimation(PatchlineComponent *cord, PatchlineBadgeComponent *badge);
    ~PatchlineMessageAnimation() override;

    void triggerBreakpointAnimation();
    void triggerContinueAnimation();
    void updatePath();

    void paint(juce::Graphics &g, const juce::AffineTransform &transform) override;
    void getBoundsCanvasRelative(double &x, double &y, double &width, double &height) override;
    void changeListenerCallback(juce::ChangeBroadcaster *) override;
    void timerCallback() override;

    /* The millisecond clock the runs are timed by; tests set their own. */
    static uint32_t (*now)();

    PatchlineComponent *patchlineComponent;
    juce::Component::SafePointer<PatchlineBadgeComponent> badge;
    uint32_t holdTime = 500;
    uint32_t frameInterval = 20;
    uint32_t travelTime = 250;
    float dotSize = 14.0f;
    juce::Path path;
    float startDistance = 0.0f;
    float endDistance = 0.0f;
    uint32_t startTime = 0;
    bool breakpointMode = false;
    bool holding = false;
    float currentDistance = 0.0f;

private:
    /* Where a breakpoint run ends: at the badge, or halfway. */
    float restingDistance() const;
    void start(float from, float to, bool breakpoint);
};

} // namespace vyl::editor

#endif
