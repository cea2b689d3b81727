/*
 * The press on a box, a grip of it or one of its inlets, as the canvas
 * hands it over: whether the box's object takes it; a click that selects
 * the box (Shift adds it, a group comes with it), or starts a cord from an
 * outlet or inlet, or asks for a text edit at the release; its drag, which
 * moves the selection (Option: copies of it, Shift: the box pulled out of
 * its chain) or resizes it; and its release.  Main thread only.
 */
#ifndef VYL_EDITOR_BOX_PRESS_GESTURE_H
#define VYL_EDITOR_BOX_PRESS_GESTURE_H

#include "box_component.h"

namespace vyl::editor {

class PatcherComponent;

class BoxPressGesture {
public:
    explicit BoxPressGesture(PatcherComponent &canvas) : canvas(canvas) {}

    /* Whether the press goes to the box's object rather than the editor. */
    bool passesToObject(const juce::MouseEvent &e, BoxComponent *box, t_hittestresult hit,
                        bool wantsInteraction) const;
    /* The press the editor keeps: on a cord over the box, else on the
       box, ending an edit of it first. */
    void press(const juce::MouseEvent &e, BoxComponent *box, bool allowEditOnClick);
    /* One step of its drag: the selection moved or resized. */
    void dragStep(const juce::MouseEvent &e, BoxComponent *box);
    /* A still release on the box: Shift lets go of a box it did not add,
       Option asks for help, a plain click may begin the edit. */
    void release(const juce::MouseEvent &e, long mods);
    /* The gesture's end, with the moves, sizes, splice and undo step. */
    void end(bool cordsWerePending);
    /* The release's state forgotten (the box went mid-gesture). */
    void forget();

private:
    void select(const juce::MouseEvent &e, BoxComponent *box, bool allowEditOnClick);
    /* Shift-clicked: the box with its group joins the selection. */
    void addToSelection(BoxComponent *box);
    /* The extraction a Shift-drag of one box in a chain begins with, in its
       own transaction the release ends. */
    void extractAtFirstStep(t_object *boxObject);
    void duplicateAtFirstStep();

    PatcherComponent &canvas;
    bool addedByShiftClick = false;
};

} // namespace vyl::editor

#endif
