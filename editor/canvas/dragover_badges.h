/*
 * Drag-over feedback while boxes move or size: a box that answers
 * "testdragoverfeedback" non-zero for a moved box lying over it marks
 * that moved box with a badge (and a moved box that itself takes the
 * feedback marks the boxes it would react to), until a step finds no
 * reaction or the move ends.  Part of moving boxes.  Main thread only.
 */
#ifndef VYL_EDITOR_DRAGOVER_BADGES_H
#define VYL_EDITOR_DRAGOVER_BADGES_H

#include <vector>

#include "box_component.h"

namespace vyl::editor {

class PatcherComponent;

class DragoverBadges {
public:
    explicit DragoverBadges(PatcherComponent &canvas) : canvas(canvas) {}

    /* One step of the move (or its end, which takes every badge off). */
    void update(bool finishing);

private:
    /* The moved boxes over boxes that react to them wear a badge. */
    void badgeMovedBoxes(struct DragoverPass &pass, bool finishing);
    /* ... and so do the boxes under moved boxes that take the feedback themselves. */
    void badgeBoxesUnderSelfFeedback(DragoverPass &pass);
    juce::Component *badgeOf(t_object *box) const;
    /* The box's badge, told of the box under it; made if it has none. */
    void wear(BoxComponent *box, t_object *other);

    PatcherComponent &canvas;
    std::vector<t_object *> wearing; // the boxes wearing a badge
};

} // namespace vyl::editor

#endif
