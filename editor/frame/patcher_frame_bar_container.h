/*
 * A bar's place below the top toolbar of a patcher window frame: it spans
 * from the left toolbar to the right one, hangs below the component above
 * it, and slides up out of sight (behind the toolbar) when hidden.
 */
#ifndef VYL_EDITOR_FRAME_PATCHER_FRAME_BAR_CONTAINER_H
#define VYL_EDITOR_FRAME_PATCHER_FRAME_BAR_CONTAINER_H

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "component_positioner.h"

namespace vyl::editor {

class PatcherFrameComponent;

class PatcherFrameBarContainerComponent : public juce::Component {
public:
    PatcherFrameBarContainerComponent(PatcherFrameComponent &frame, juce::Component &above, juce::Component *bar);
    ~PatcherFrameBarContainerComponent() override;

    void setBarComponent(juce::Component *bar);
    juce::Component *getBarComponent() const
    {
        return bar;
    }
    /* Slides the bar in or out over the duration (at once below 1 ms). */
    void animateBar(bool show, int durationMs);
    bool isShown() const
    {
        return shown;
    }
    bool isOffsetShown() const
    {
        return topPositioner->getOffset() == 0;
    }
    void updatePositioners();

    void paint(juce::Graphics &g) override;
    void resized() override;

private:
    void placeBelowAbove();

    PatcherFrameComponent &frame;
    bool shown = false;
    juce::Component *bar = nullptr;
    std::unique_ptr<ComponentPositioner> leftPositioner, topPositioner, rightPositioner;
    juce::Image snapshot;
};

} // namespace vyl::editor

#endif
