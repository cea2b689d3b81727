/*
 * The one-line name and search field of the interface: a text editor in
 * a rounded field with room for a magnifying glass on its left and a round
 * clear button on its right, a focus ring and a placeholder text.  The
 * save-by-name prompt embeds it.
 */
#ifndef VYL_EDITOR_FRAME_CLEARABLE_TEXT_EDITOR_H
#define VYL_EDITOR_FRAME_CLEARABLE_TEXT_EDITOR_H

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor {

class ClearableTextEditor;

class ClearableTextEditorListener {
public:
    virtual ~ClearableTextEditorListener() = default;
    virtual void clearButtonClicked(ClearableTextEditor *) {}
    virtual void searchMenuItemChosen(ClearableTextEditor *, int) {}
};

/* A text editor that takes the keyboard focus only when clicked. */
class UnfocusedTextEditor : public juce::TextEditor {
public:
    UnfocusedTextEditor();
    void mouseDown(const juce::MouseEvent &e) override;
    void focusLost(FocusChangeType cause) override;
};

class ClearableTextEditor : public juce::Component, public juce::TextEditor::Listener {
public:
    explicit ClearableTextEditor(bool unfocused);
    ~ClearableTextEditor() override;

    juce::TextEditor *getEditor() const
    {
        return editor.get();
    }
    void setMargins(int left, int top);
    void setTextColour(juce::Colour colour);
    void setEmptyTextColour(juce::Colour colour);
    void setEmptyText(const juce::String &text);
    void setHighlightBackgroundColour(juce::Colour colour);
    void setBackgroundColour(juce::Colour colour)
    {
        backgroundColour = colour;
    }
    void setMagnifyingGlassColour(juce::Colour colour)
    {
        magnifyingGlassColour = colour;
    }
    void setHasClearButton(bool on);
    void setHasMagnifyingGlass(bool on)
    {
        hasMagnifyingGlass = on;
    }
    void addClearableTextEditorListener(ClearableTextEditorListener *l)
    {
        listener = l;
    }
    bool isClearButtonShown() const
    {
        return hasClearButton && hasText;
    }
    /* Where the clear button is drawn and pressed, in the field's pixels. */
    juce::Rectangle<int> getClearButtonBounds() const;

    void paint(juce::Graphics &g) override;
    void paintOverChildren(juce::Graphics &g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    void textEditorTextChanged(juce::TextEditor &) override;

private:
    void applyEmptyText();
    bool onClearButton(juce::Point<int> p) const;

    std::unique_ptr<juce::TextEditor> editor;
    ClearableTextEditorListener *listener = nullptr;
    bool hasClearButton = false, hasText = false, hasMagnifyingGlass = false;
    juce::Colour backgroundColour = juce::Colours::white;
    juce::Colour magnifyingGlassColour = juce::Colours::transparentBlack;
    juce::Colour emptyTextColour = juce::Colours::black.brighter(0.75f);
    juce::Colour focusRingColour;
    bool clearButtonDown = false;
    juce::String emptyText;
};

} // namespace vyl::editor

#endif
