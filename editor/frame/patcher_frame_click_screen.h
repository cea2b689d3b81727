/*
 * A screen laid over a patcher window frame that reports any click on it
 * to its owner object with "clickinscreen".
 */
#ifndef VYL_EDITOR_FRAME_PATCHER_FRAME_CLICK_SCREEN_H
#define VYL_EDITOR_FRAME_PATCHER_FRAME_CLICK_SCREEN_H

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/types.h"

namespace vyl::editor {

class PatcherFrameClickScreenComponent : public juce::Component {
public:
    explicit PatcherFrameClickScreenComponent(t_object *owner) : owner(owner)
    {
        setInterceptsMouseClicks(true, false);
    }
    void mouseDown(const juce::MouseEvent &) override;

private:
    t_object *owner;
};

} // namespace vyl::editor

#endif
