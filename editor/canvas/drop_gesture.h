/*
 * Something dragged onto the canvas from elsewhere (a file, a box from the
 * browser, a colour) and dropped on it: while the view says a drag is
 * over it the content shows a frame; the dragged image snaps to the grid
 * and to the edges of nearby boxes, with guides to the box it snapped to;
 * the drop lands where the image snapped.  The canvas is the drag's
 * recipient and hands these steps on.  Main thread only.
 */
#ifndef VYL_EDITOR_DROP_GESTURE_H
#define VYL_EDITOR_DROP_GESTURE_H

#include <memory>

#include "alignment_guide_component.h"

namespace vyl::editor {

class PatcherComponent;

class DropGesture {
public:
    explicit DropGesture(PatcherComponent &canvas) : canvas(canvas) {}

    /* The drag image's top-left, in the canvas component's pixels, moved
       to where grid and object snapping put it; colour drags and locked
       views do not snap. */
    void snap(t_object *drag, juce::Point<int> &pos);
    /* The canvas point a drop of the image with this (unsnapped) top-left
       lands on. */
    juce::Point<int> landingPoint(t_object *drag, juce::Point<int> imageTopLeft);
    /* The drag left or was dropped: the guides go. */
    void end();
    /* The frame of a drag over the canvas (the view says when); the
       content repaints when it changes. */
    void setShowing(bool on);
    bool isShowing() const
    {
        return showing;
    }
    const AlignmentGuideComponent *getHorizontalGuide() const
    {
        return horizontalGuide.get();
    }
    const AlignmentGuideComponent *getVerticalGuide() const
    {
        return verticalGuide.get();
    }

private:
    PatcherComponent &canvas;
    bool showing = false;
    std::unique_ptr<AlignmentGuideComponent> horizontalGuide, verticalGuide;
};

} // namespace vyl::editor

#endif
