/*
 * Moving a segment of a cord: a plain press on an inner segment of a cord
 * (neither the first nor the last) drags that segment, each step by the
 * pointer's canvas travel since the step before, all in one undo step.
 * A cord that goes mid-drag ends the drag.  Main thread only.
 */
#ifndef VYL_EDITOR_CORD_SEGMENT_GESTURE_H
#define VYL_EDITOR_CORD_SEGMENT_GESTURE_H

#include "patchline_component.h"

namespace vyl::editor {

class PatcherComponent;

class CordSegmentGesture {
public:
    explicit CordSegmentGesture(PatcherComponent &canvas) : canvas(canvas) {}

    /* The press on the cord's segment: true when it begins a drag. */
    bool begin(PatchlineComponent *cord, t_atom_long segment);
    bool isActive() const
    {
        return cord != nullptr;
    }
    PatchlineComponent *getCord() const
    {
        return cord.getComponent();
    }
    /* One step, from the canvas's last mouse point to the event's. */
    void drag(const juce::MouseEvent &e);
    /* The release; whether a drag began (its cord may have gone since). */
    bool end();

private:
    PatcherComponent &canvas;
    juce::Component::SafePointer<PatchlineComponent> cord;
    long segment = 0;
    bool firstStep = false;
    bool began = false;
};

} // namespace vyl::editor

#endif
