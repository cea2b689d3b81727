/*
 * What the canvas asks of each of its mouse gestures: whether it claims a
 * press on the empty canvas (and so has begun), whether it is under way,
 * and its steps while the mouse is dragged.  The canvas offers a press to
 * its gestures in a fixed order (canvas_gestures.h) and the first that
 * claims it has it; each drag step goes to the gesture under way.  Main
 * thread only.
 */
#ifndef VYL_EDITOR_CANVAS_GESTURE_H
#define VYL_EDITOR_CANVAS_GESTURE_H

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor {

class CanvasGesture {
public:
    virtual ~CanvasGesture() = default;
    /* The press (with the system's modifier bits): whether this gesture
       takes it.  A gesture begun by a component of its own (a handle)
       claims none. */
    virtual bool claimPress(const juce::MouseEvent &, long)
    {
        return false;
    }
    /* Whether it is under way. */
    virtual bool isActive() const = 0;
    /* One step of the drag. */
    virtual void dragStep(const juce::MouseEvent &e) = 0;
};

} // namespace vyl::editor

#endif
