/*
 * A translucent overlay over a whole component that swallows its clicks
 * and follows its size: what a canvas shows while its view's interface is
 * disabled or its device is frozen.
 */
#ifndef VYL_EDITOR_PATCHER_COMPONENT_DISABLE_SCREEN_H
#define VYL_EDITOR_PATCHER_COMPONENT_DISABLE_SCREEN_H

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor {

class PatcherComponentDisableScreen : public juce::Component, public juce::ComponentListener {
public:
    PatcherComponentDisableScreen(juce::Component *target, juce::Colour colour);
    ~PatcherComponentDisableScreen() override;

    void paint(juce::Graphics &g) override;
    void componentMovedOrResized(juce::Component &, bool moved, bool resized) override;
    void setColour(juce::Colour c);
    juce::Colour getColour() const
    {
        return colour;
    }

private:
    juce::Component *target;
    juce::Colour colour;
};

} // namespace vyl::editor

#endif
