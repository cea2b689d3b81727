/*
 * Scrolling with the mouse: a Shift-Command drag from the empty canvas
 * moves the view by the pointer's offset on the screen (the content
 * follows the hand), and any drag past the viewport's edges scrolls it by
 * the overshoot, repeating while the pointer stays out.  Main thread only.
 */
#ifndef VYL_EDITOR_SCROLL_GESTURE_H
#define VYL_EDITOR_SCROLL_GESTURE_H

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor {

class PatcherComponent;

class ScrollGesture {
public:
    explicit ScrollGesture(PatcherComponent &canvas) : canvas(canvas) {}

    /* The press that begins a drag of the view, at this screen point. */
    void begin(juce::Point<int> pressScreenPoint);
    bool isActive() const
    {
        return active;
    }
    /* One step of the drag of the view. */
    void drag(const juce::MouseEvent &e);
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
