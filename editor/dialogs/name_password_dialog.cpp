/*
 * The name-and-password question, a dialog of its own: a message, the two
 * fields, an optional "Remember Me" toggle, "Cancel" and "Connect".
 */
#include "name_password_dialog.h"

#include <cstring>

#include "native_dialog_window.h"

namespace vyl::editor {

namespace {

// Asks for a name and a password in a modal window. The content component keeps its own copies of
// the answers, which its listener methods update as the user types or clicks. finish ends the
// modal loop with 1 or 0, and run_name_and_password has the copies written to the caller's buffers
// just for 1.
juce::String from_buffer(const char *text)
{
    return juce::String::fromUTF8(text ? text : "");
}

// Aligns labels on the right: whatever the text width w, the label ends at 170 - w + w + 5 = 175,
// five pixels before the fields at 180.
void place_field_label(juce::Label &label, int y)
{
    const int w = label.getFont().getStringWidth(label.getText());
    label.setBounds(170 - w, y, w + 5, 25);
}

} // namespace

NameAndPasswordContentComponent::NameAndPasswordContentComponent(const char *name, const char *password,
                                                                 const char *remember)
    : nameResult(from_buffer(name)), passwordResult(from_buffer(password)), rememberResult(remember && *remember),
      hasRemember(remember != nullptr)
{
    message.setText("enter name and password", juce::dontSendNotification);
    nameLabel.setText("Name:", juce::dontSendNotification);
    passwordLabel.setText("Password:", juce::dontSendNotification);
    nameEditor.setText(nameResult, false);
    // textEditorTextChanged uses this name to tell the two fields apart.
    passwordEditor.setName("password");
    passwordEditor.setPasswordCharacter(static_cast<juce::juce_wchar>(0x2022));
    passwordEditor.setText(passwordResult, false);
    rememberToggle.setButtonText("Remember Me");
    rememberToggle.setToggleState(rememberResult, juce::dontSendNotification);
    cancelButton.setButtonText("Cancel");
    cancelButton.setName("Cancel");
    connectButton.setButtonText("Connect");
    connectButton.setName("Connect");
    for (juce::Component *c : std::initializer_list<juce::Component *>{
             &message, &nameLabel, &passwordLabel, &nameEditor, &passwordEditor, &cancelButton, &connectButton})
        addAndMakeVisible(c);
    // Without a remember buffer the toggle is never added, so it stays out of sight although it
    // still gets bounds and a listener.
    if (hasRemember)
        addAndMakeVisible(rememberToggle);
    nameEditor.addListener(this);
    passwordEditor.addListener(this);
    rememberToggle.addListener(this);
    cancelButton.addListener(this);
    connectButton.addListener(this);
    // Comes last because it triggers resized(), which measures the label texts set above.
    setSize(430, 220);
}

void NameAndPasswordContentComponent::resized()
{
    message.setBounds(50, 24, getWidth() - 100, 46);
    place_field_label(nameLabel, 75);
    place_field_label(passwordLabel, 105);
    nameEditor.setBounds(180, 75, 230, 25);
    passwordEditor.setBounds(180, 105, 230, 25);
    rememberToggle.setBounds(108, 140, 300, 18);
    cancelButton.setBounds(237, 180, 79, 23);
    connectButton.setBounds(330, 180, 79, 23);
}

void NameAndPasswordContentComponent::buttonClicked(juce::Button *button)
{
    if (button == &rememberToggle)
        rememberResult = rememberToggle.getToggleState();
    else if (button == &connectButton)
        finish(1);
    else if (button == &cancelButton)
        finish(0);
}

void NameAndPasswordContentComponent::textEditorTextChanged(juce::TextEditor &editor)
{
    (editor.getName() == "password" ? passwordResult : nameResult) = editor.getText();
}

void NameAndPasswordContentComponent::textEditorReturnKeyPressed(juce::TextEditor &)
{
    finish(1);
}

void NameAndPasswordContentComponent::textEditorEscapeKeyPressed(juce::TextEditor &)
{
    finish(0);
}

// Does nothing unless the enclosing window is running modally, so a key or click outside a modal
// run has no effect.
void NameAndPasswordContentComponent::finish(int result)
{
    if (juce::Component *window = getTopLevelComponent(); window && window->isCurrentlyModal())
        window->exitModalState(result);
}

void NameAndPasswordContentComponent::writeAnswers(char *name, char *password, char *remember) const
{
    copy_utf8_cut(nameResult, name, nameAndPasswordMaxBytes);
    copy_utf8_cut(passwordResult, password, nameAndPasswordMaxBytes);
    if (remember)
        *remember = rememberResult ? 1 : 0;
}

// The buffer needs max + 1 bytes, as the terminator is written after the text.
void copy_utf8_cut(const juce::String &text, char *buffer, int max)
{
    const char *utf8 = text.toRawUTF8();
    auto n = static_cast<int>(std::strlen(utf8));
    if (n > max) {
        n = max;
        // Steps back while the first byte to be dropped is a UTF-8 continuation byte. For the
        // bytes 61 C3 A9 and max 2, n goes from 2 to 1, and only 61 is kept.
        while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(buffer, utf8, static_cast<size_t>(n));
    buffer[n] = '\0';
}

// name and password must each have room for 512 bytes, whatever the length of the text they hold
// on entry.
long run_name_and_password(char *name, char *password, char *remember)
{
    NameAndPasswordContentComponent content(name, password, remember);
    // The window is told not to close on Escape; the text fields handle that key themselves
    // through finish(0).
    const int result =
        NativeDialogWindow::showModalDialog("", &content, nullptr, juce::Colours::white, false, false, false);
    if (result != 1)
        return 0;
    content.writeAnswers(name, password, remember);
    return 1;
}

} // namespace vyl::editor
