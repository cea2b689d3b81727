/*
 * The editor window laid over a box: a label, a text editor, "OK" and
 * "Cancel", following the box's component as it moves.
 */
#ifndef VYL_EDITOR_BOX_EDITOR_WINDOW_H
#define VYL_EDITOR_BOX_EDITOR_WINDOW_H

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor {

class ModalEditorWindow;

class ModalEditorComponent : public juce::Component, public juce::TextEditor::Listener, public juce::Button::Listener {
public:
    ModalEditorComponent(ModalEditorWindow &window, const juce::String &label, const juce::String &text,
                         bool singleLine);

    void resized() override;
    void paint(juce::Graphics &g) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void buttonClicked(juce::Button *button) override;
    void textEditorReturnKeyPressed(juce::TextEditor &editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor &editor) override;

    juce::TextEditor editor;
    juce::TextButton okButton, cancelButton;
    juce::Label label;

private:
    ModalEditorWindow &window;
    juce::Point<int> windowAtPress;
    bool singleLine;
};

class ModalEditorWindow : public juce::ResizableWindow, public juce::ComponentMovementWatcher {
public:
    ModalEditorWindow(juce::Component *parent, const juce::String &label, const juce::String &text, bool singleLine);
    ~ModalEditorWindow() override;

    void getEditorText(juce::String &text) const;
    ModalEditorComponent &content()
    {
        return *component;
    }

    // No frame: the content fills the window.
    juce::BorderSize<int> getBorderThickness() override
    {
        return {};
    }
    juce::BorderSize<int> getContentComponentBorder() override
    {
        return {};
    }

    void componentMovedOrResized(bool wasMoved, bool wasResized) override;
    void componentPeerChanged() override {}
    void componentVisibilityChanged() override {}
    using juce::ComponentMovementWatcher::componentMovedOrResized;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;

private:
    void placeOverParent();

    juce::Component *parent;
    std::unique_ptr<ModalEditorComponent> component;
};

/* Seam in place of the modal loop for tests: given the window shown,
   answers its result (1 OK, 0 Cancel).  Null restores the loop. */
using ModalEditorRunner = int (*)(ModalEditorWindow &window);
void set_modal_editor_runner(ModalEditorRunner runner);
/* Shows the window and runs it modally (or the seam): 1 OK, 0 Cancel. */
int run_modal_editor(ModalEditorWindow &window);

} // namespace vyl::editor

#endif
