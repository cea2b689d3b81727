/*
 * Splicing a box into a cord: while one unconnected box is Shift-dragged,
 * each step offers it the cord under its inlet that could run through it
 * (the cord and the box's inlet and outlet light up); the release puts two
 * cords through the box in the cord's place.  Releasing Shift, or the cord
 * going, withdraws the offer.  Main thread only.
 */
#ifndef VYL_EDITOR_BOX_SPLICE_GESTURE_H
#define VYL_EDITOR_BOX_SPLICE_GESTURE_H

#include "patchline_component.h"

namespace vyl::editor {

class PatcherComponent;
class BoxComponent;

class BoxSpliceGesture {
public:
    explicit BoxSpliceGesture(PatcherComponent &canvas) : canvas(canvas) {}

    /* One step of a move of the selection: the offer follows the box. */
    void dragStep();
    /* The release of the move: the offered cord takes the box. */
    void release();
    /* The offer withdrawn, its lights off. */
    void withdraw();
    PatchlineComponent *getOfferedCord() const
    {
        return cord.getComponent();
    }
    long getSegment() const
    {
        return segment;
    }

private:
    /* The one selected box, or null. */
    BoxComponent *movedBox() const;

    PatcherComponent &canvas;
    juce::Component::SafePointer<PatchlineComponent> cord;
    long segment = 0;
};

} // namespace vyl::editor

#endif
