/*
 * What a box on the canvas asks of the window around it: to give the
 * keyboard focus back to the box when the window is active again.  The
 * window's frame implements it, so the canvas knows nothing of the frame.
 */
#ifndef VYL_EDITOR_FOCUS_KEEPER_H
#define VYL_EDITOR_FOCUS_KEEPER_H

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor {

class FocusKeeper {
public:
    virtual ~FocusKeeper() = default;
    /* The component that takes the focus when the window is active again. */
    virtual void rememberFocus(juce::Component *c) = 0;
};

} // namespace vyl::editor

#endif
