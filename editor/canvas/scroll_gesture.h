/*
 * Scrolling with the mouse: a Shift-Command drag from the empty canvas
 * moves the view by the pointer's offset on the screen (the content
 * follows the hand), and any drag past the viewport's edges scrolls it by
 * the overshoot, repeating while the pointer stays out.  Main thread only.
 */
#ifndef VYL_EDITOR_SCROLL_GESTURE_H
#define VYL_EDITOR_SCROLL_GESTURE_H

#include "canvas_gesture.h"

namespace vyl::editor {

class PatcherComponent;

class ScrollGesture : public CanvasGesture {
public:
    explicit ScrollGesture(PatcherComponent &canvas) : canvas(canvas) {}

    /* A Shift-Command press begins a drag of the view. */
    bool claimPress(const juce::MouseEvent &e, long mods) override;
    bool isActive() const override
    {
        return active;
    }
    /* One step of the drag of the view. */
    void dragStep(const juce::MouseEvent &e) override;
    /* The release; whether the view was being dragged. */
    bool end();
    /* One step of any drag: past an edge the view scrolls toward it. */
    void scrollPastEdges(const juce::MouseEvent &e);

private:
    PatcherComponent &canvas;
    bool active = false;
    juce::Point<int> pressed, moved; // screen pixels
};

} // namespace vyl::editor

#endif
