/*
 * Text editing in a box: the box whose text is typed (one per window: a
 * canvas that begins an edit makes another canvas of its window let go of
 * its own), the edit begun by the command or by a click on a box that
 * asks for it at the release, its selection and caret set from outside,
 * and its end, after which the box may be a new one.  Main thread only.
 */
#ifndef VYL_EDITOR_TEXT_EDIT_GESTURE_H
#define VYL_EDITOR_TEXT_EDIT_GESTURE_H

#include "box_component.h"

namespace vyl::editor {

class PatcherComponent;

class TextEditGesture {
public:
    explicit TextEditGesture(PatcherComponent &canvas) : canvas(canvas) {}

    /* Typing into the box begins, with nothing else selected and `text`
       (if not null) typed in. */
    void begin(t_object *box, const char *text);
    /* Ends the edit; the box's component after it (the edit may replace it). */
    BoxComponent *end();
    /* The box whose text is being typed, or null. */
    BoxComponent *getBox() const
    {
        return box;
    }
    TextfieldHost *getHost() const
    {
        return host;
    }
    /* The box whose text is typed from now on (null: none). */
    void setHost(TextfieldHost *host);
    void setHighlightedRegion(long start, long end);
    void setCaretPosition(long position);

    /* A press on a box of the window ends the edit of whichever canvas
       has one, unless it is on a sizing grip. */
    void endOnPress(t_hittestresult hit);
    /* The press asks for an edit at its release (or not). */
    void editAtRelease(bool on)
    {
        editOnRelease = on;
    }
    bool editsAtRelease() const
    {
        return editOnRelease;
    }
    /* The release begins the edit the press asked for. */
    bool takeEditAtRelease();
    /* A box going away: no edit is left on it. */
    void forget(BoxComponent *c);

private:
    PatcherComponent &canvas;
    BoxComponent *box = nullptr;
    TextfieldHost *host = nullptr;
    // On the window's top canvas: the canvas whose box is being edited.
    juce::Component::SafePointer<PatcherComponent> editingCanvas;
    bool editOnRelease = false;
};

} // namespace vyl::editor

#endif
