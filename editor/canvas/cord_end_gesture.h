/*
 * Moving a cord's end: a press on the handle at an end of a selected cord
 * makes it the active handle; the first drag turns the selected cords at
 * that end into pending cords from their other ends, which replace them
 * (with their bends, colour and look) or, with Option, copy them, all in
 * one undo step.  From there the pending cords follow the pointer as any
 * cord being made.  Main thread only.
 */
#ifndef VYL_EDITOR_CORD_END_GESTURE_H
#define VYL_EDITOR_CORD_END_GESTURE_H

#include <vector>

#include "canvas_gesture.h"
#include "patchline_handle_component.h"
#include "vyl/jgeometry.h"

namespace vyl::editor {

class PatcherComponent;

class CordEndGesture : public CanvasGesture {
public:
    explicit CordEndGesture(PatcherComponent &canvas) : canvas(canvas) {}

    /* The handle pressed (or hovered for a press), or null. */
    PatchlineHandleComponent *getHandle() const
    {
        return handle.getComponent();
    }
    void setHandle(PatchlineHandleComponent *h)
    {
        handle = h;
    }
    /* A handle is pressed: its press came through the handle. */
    bool isActive() const override
    {
        return handle != nullptr;
    }
    /* The first drag of the handle: its cords become pending cords. */
    void dragStep(const juce::MouseEvent &e) override
    {
        firstDrag(e);
    }
    void firstDrag(const juce::MouseEvent &e);

private:
    /* One cord at the handle's end as a pending cord from its other end;
       the cord goes on the list of those it replaces (unless copied). */
    void takeUp(PatchlineComponent *cord, bool outletSide, bool copy, t_pt at, std::vector<t_atom> &replaced);

    PatcherComponent &canvas;
    juce::Component::SafePointer<PatchlineHandleComponent> handle;
};

} // namespace vyl::editor

#endif
