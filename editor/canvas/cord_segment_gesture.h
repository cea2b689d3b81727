/*
 * The press on a cord, and moving a segment of it: the press selects the
 * cord (Shift adds it to the selection, a context click toggles the
 * menu's pair) and Command takes out the bend before the pressed
 * segment; a plain press on an inner segment of a cord (neither the first
 * nor the last) drags that segment, each step by the
 * pointer's canvas travel since the step before, all in one undo step.
 * A cord that goes mid-drag ends the drag.  Main thread only.
 */
#ifndef VYL_EDITOR_CORD_SEGMENT_GESTURE_H
#define VYL_EDITOR_CORD_SEGMENT_GESTURE_H

#include "canvas_gesture.h"
#include "patchline_component.h"

namespace vyl::editor {

class PatcherComponent;

class CordSegmentGesture : public CanvasGesture {
public:
    explicit CordSegmentGesture(PatcherComponent &canvas) : canvas(canvas) {}

    /* A press on the cord under the pointer, if there is one. */
    bool claimPress(const juce::MouseEvent &e, long mods) override;
    /* The press on that segment of the cord (also through a box's area). */
    void pressOn(const juce::MouseEvent &e, PatchlineComponent *cord, t_atom_long segment);
    bool isActive() const override
    {
        return cord != nullptr;
    }
    PatchlineComponent *getCord() const
    {
        return cord.getComponent();
    }
    /* One step, from the canvas's last mouse point to the event's. */
    void dragStep(const juce::MouseEvent &e) override;
    /* The release; whether a drag began (its cord may have gone since). */
    bool end();

private:
    /* The press on the cord's segment: true when it begins a drag. */
    bool begin(PatchlineComponent *cord, t_atom_long segment);

    PatcherComponent &canvas;
    juce::Component::SafePointer<PatchlineComponent> cord;
    long segment = 0;
    bool firstStep = false;
    bool began = false;
};

} // namespace vyl::editor

#endif
