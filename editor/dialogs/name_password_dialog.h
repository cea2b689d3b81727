/*
 * The name-and-password question: its content and the run that writes
 * the answers into the caller's buffers only when the user connects.
 */
#ifndef VYL_EDITOR_NAME_PASSWORD_DIALOG_H
#define VYL_EDITOR_NAME_PASSWORD_DIALOG_H

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor {

/* Buffers of the caller hold at most this many bytes and a terminator. */
constexpr int nameAndPasswordMaxBytes = 511;

class NameAndPasswordContentComponent : public juce::Component,
                                        public juce::Button::Listener,
                                        public juce::TextEditor::Listener {
public:
    /* remember null: no "Remember Me" toggle. */
    NameAndPasswordContentComponent(const char *name, const char *password, const char *remember);

    void resized() override;
    void buttonClicked(juce::Button *button) override;
    void textEditorTextChanged(juce::TextEditor &editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor &editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor &editor) override;

    /* Writes the edited texts (cut on a character boundary) and the toggle. */
    void writeAnswers(char *name, char *password, char *remember) const;

    juce::Label message, nameLabel, passwordLabel;
    juce::TextEditor nameEditor, passwordEditor;
    juce::ToggleButton rememberToggle;
    juce::TextButton cancelButton, connectButton;

private:
    void finish(int result);

    // The dialog edits copies; the caller's buffers change only on Connect.
    juce::String nameResult, passwordResult;
    bool rememberResult = false;
    bool hasRemember = false;
};

/* Shows the question modally: 1 when the user connected. */
long run_name_and_password(char *name, char *password, char *remember);

/* Copies text into a buffer of max bytes and a terminator, cut so that no
   character is split. */
void copy_utf8_cut(const juce::String &text, char *buffer, int max);

} // namespace vyl::editor

#endif
