/*
 * Moving and resizing boxes, by the mouse on a box's body or grip, the
 * arrow keys, the scaling tool or a canvas listener: the boxes being moved
 * or sized, where each began (kept on its component), and the one undo
 * step the begin opens and the end closes.  Deltas are canvas distances
 * from the start of the gesture, so that each step recomputes every box
 * from where it began.  Main thread only.
 */
#ifndef VYL_EDITOR_BOX_MOVE_GESTURE_H
#define VYL_EDITOR_BOX_MOVE_GESTURE_H

#include <vector>

#include "box_component.h"
#include "dragover_badges.h"
#include "vyl/hittest.h"

namespace vyl::editor {

class PatcherComponent;

class BoxMoveGesture {
public:
    explicit BoxMoveGesture(PatcherComponent &canvas) : canvas(canvas) {}

    void beginMoveSelectedBoxes(bool withMouse);
    /* A second begin while moving ends the move instead. */
    void beginMoveBoxes(long count, t_atom *atoms, const char *verb, bool withMouse);
    void moveBoxes(double dx, double dy);
    void endMoveBoxes();
    void beginSizeBoxes(BoxComponent *box, bool showHandles, SizingMode mode);
    void beginSizeBoxes(long count, t_atom *atoms, bool withMouse, SizingMode mode);
    void beginSizeSelectedBoxes(bool withMouse, SizingMode mode);
    void sizeBoxes(double dx, double dy);
    void endSizeBoxes();
    bool isMoving() const
    {
        return moving;
    }
    bool isSizing() const
    {
        return sizing;
    }
    SizingMode getSizingMode() const
    {
        return sizingMode;
    }
    /* The boxes moved are copies just made: both their rectangles move. */
    void setMovingCopies(bool on)
    {
        movingCopies = on;
    }
    bool isMovingCopies() const
    {
        return movingCopies;
    }
    /* The boxes being moved or sized, by the kernel's array convention. */
    long getCurrentBoxes(long *count, t_atom **atoms) const;
    const std::vector<juce::Component::SafePointer<BoxComponent>> &getBoxes() const
    {
        return currentBoxes;
    }
    /* Whether the box's component is among them. */
    bool holds(const BoxComponent *c) const;
    static void constrainAspectRatio(SizingMode mode, double &left, double &top, double &right, double &bottom,
                                     const t_rect &start);
    /* Where each moved or sized box began, kept on its component. */
    static const juce::Identifier PROP_START_X, PROP_START_Y, PROP_START_WIDTH, PROP_START_HEIGHT, PROP_START_FONTSIZE;

private:
    /* Each box's start and end to the controller, the undo step closed. */
    void finishMoveOrSizeObjects();

    PatcherComponent &canvas;
    bool moving = false, sizing = false;
    bool movingCopies = false;
    std::vector<juce::Component::SafePointer<BoxComponent>> currentBoxes;
    bool firstMoveStep = false;
    bool moveTransactionOwned = false; // the begin opened it, so the finish ends it
    SizingMode sizingMode = SIZING_NONE;
    DragoverBadges badges{canvas};
};

} // namespace vyl::editor

#endif
