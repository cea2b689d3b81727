/*
 * The mixin that makes a component a drop target: the toolkit's drags of
 * the system's own components, files from the desktop and text from other
 * applications all become the one drag object, and a kernel object, the
 * receiver, is asked what it offers and told where the drag goes.
 * Main thread only.
 */
#ifndef VYL_EDITOR_DRAG_RECIPIENT_H
#define VYL_EDITOR_DRAG_RECIPIENT_H

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/types.h"

namespace vyl::editor {

class DragRecipient : public juce::DragAndDropTarget,
                      public juce::FileDragAndDropTarget,
                      public juce::TextDragAndDropTarget,
                      public juce::Timer {
public:
    explicit DragRecipient(juce::Component *recipient);
    ~DragRecipient() override;

    bool isInterestedInDragSource(const SourceDetails &details) override;
    void itemDragEnter(const SourceDetails &details) override;
    void itemDragMove(const SourceDetails &details) override;
    void itemDragExit(const SourceDetails &details) override;
    void itemDropped(const SourceDetails &details) override;
    /* The object asked about every drag, and the one passed along with
       every message (a canvas's or box's patcher view). */
    virtual t_object *getDragReceiver() = 0;
    virtual t_object *getDragReference() = 0;
    bool isInterestedInFileDrag(const juce::StringArray &files) override;
    void fileDragEnter(const juce::StringArray &files, int x, int y) override;
    void fileDragMove(const juce::StringArray &files, int x, int y) override;
    void fileDragExit(const juce::StringArray &files) override;
    void filesDropped(const juce::StringArray &files, int x, int y) override;
    bool isInterestedInTextDrag(const juce::String &text) override;
    void textDragEnter(const juce::String &text, int x, int y) override;
    void textDragMove(const juce::String &text, int x, int y) override;
    void textDragExit(const juce::String &text) override;
    void textDropped(const juce::String &text, int x, int y) override;
    /* While a drag offering nothing rests here, it is asked again every
       500 ms at the pointer, so that pressing a key can change the answer. */
    void timerCallback() override;

    void setRecipientComponent(juce::Component *c)
    {
        recipientComponent = c;
    }
    /* The drag a description names, null for a foreign one. */
    t_object *getDrag(const juce::var &description);
    long dragMoveInternal(t_object *drag, juce::Component *source, int x, int y);
    /* The drag text for a text from another application. */
    static juce::String interpretText(const juce::String &text);

protected:
    /* The screen point of a drop point given to the callbacks; false when
       there is no component to convert through. */
    virtual bool globalPointOf(int x, int y, juce::Point<int> &global) const;

private:
    t_object *fileDrag(const juce::StringArray &files);
    bool receiverKnown();
    long ask(const char *message, t_object *drag);
    void startHovering(t_object *drag, juce::Component *source);

    t_object *receiver = nullptr;
    t_object *reference = nullptr;
    juce::Component *recipientComponent = nullptr;
    t_object *pendingDrag = nullptr;
    juce::WeakReference<juce::Component> sourceComponent;
};

} // namespace vyl::editor

#endif
