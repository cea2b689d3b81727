/*
 * The parts of a text cell: BoxyLabel, a label that knows its cell (a
 * double click opens an editor coloured like the data view; a vertical
 * drag changes a number pixel by pixel with the pointer hidden and kept
 * on the screen; holding the pointer down is a long press; the editor can
 * refuse characters the client names), and BoxyTextButton, a text button
 * with a bold caption sized to it.  Each has its own look on the
 * application's.
 */
#ifndef VYL_INSPECTOR_BOXY_LABEL_H
#define VYL_INSPECTOR_BOXY_LABEL_H

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/internal/vyl_look_and_feel.h"

namespace vyl::inspector {

class DataTableComponent;

class BoxyLabelLookAndFeel : public vyl::editor::VylLookAndFeel {
public:
    void drawLabel(juce::Graphics &g, juce::Label &label) override;
};

class BoxyLabel : public juce::Label, public juce::Timer {
public:
    /* Drops the characters it was given from typing and pasting alike. */
    class DisallowedCharactersInputFilter : public juce::TextEditor::InputFilter {
    public:
        explicit DisallowedCharactersInputFilter(const juce::String &disallowed) : disallowed(disallowed) {}
        juce::String filterNewText(juce::TextEditor &, const juce::String &newInput) override;

    private:
        juce::String disallowed;
    };

    BoxyLabel(const juce::String &name, const juce::String &text, DataTableComponent &cell,
              juce::Label::Listener &listener);
    ~BoxyLabel() override;

    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void paint(juce::Graphics &g) override;
    void inputAttemptWhenModal() override;
    void mouseDoubleClick(const juce::MouseEvent &e) override;
    /* The editor, where the label is enabled and the client lets the cell
       be edited. */
    void openEditor();
    void textWasEdited() override;
    void timerCallback() override;

    void setDragging(bool enabled, bool floats)
    {
        dragEnabled = enabled;
        dragFloat = floats;
    }
    bool isDragging() const { return dragging; }
    double getDragIncrement() const { return dragIncrement; }
    /* The float step per pixel for a press at x on the label's text. */
    void determineIncrement(int x);

protected:
    juce::TextEditor *createEditorComponent() override;
    /* The open editor's cell is the data view's editing cell. */
    void editorShown(juce::TextEditor *) override;
    void editorAboutToBeHidden(juce::TextEditor *) override;

private:
    bool editable();
    void beginDrag(const juce::MouseEvent &e);
    void endDrag(const juce::MouseEvent &e);

    DataTableComponent &cell;
    juce::Label::Listener &listener;
    bool dragEnabled = false, dragFloat = false, dragging = false, mouseReleased = true;
    int lastScreenY = 0;
    juce::Point<int> pressedAt;
    int dragIntValue = 0;
    double dragFloatValue = 0.0, dragIncrement = 0.01;
    juce::MouseCursor savedCursor;
    BoxyLabelLookAndFeel lookAndFeel;
};

class BoxyTextButton : public juce::TextButton {
public:
    class BoxyTextButtonLookAndFeel : public vyl::editor::VylLookAndFeel {
    public:
        juce::Font getTextButtonFont(juce::TextButton &button, int height) override;
    };

    BoxyTextButton(const juce::String &name, const juce::String &tooltip);
    ~BoxyTextButton() override;

private:
    BoxyTextButtonLookAndFeel lookAndFeel;
};

} // namespace vyl::inspector

#endif
