/*
 * The box editor window: placed at the box component's top-left plus
 * (25, 25) inside the usable area of its display, back there whenever the
 * component moves; its content lays out the label, the editor and the two
 * buttons from its own size, and drags the window from its background.
 */
#include "vyl/internal/box_editor_window.h"

#include "vyl/internal/jgraphics_juce.h"
#include "vyl/jpatcher.h"
#include "vyl/symbol.h"
#include "vyl/translation.h"

namespace vyl::editor {

namespace {

// Lets the user edit a text in a modal window that floats over a given component. The window owns
// its content component, and the content turns buttons, Return and Escape into a modal result of 1
// for OK or 0 for Cancel. run_modal_editor hands that result to the caller, who reads the text
// with getEditorText while the window still exists. When s_runner is set, it stands in for the
// toolkit's modal loop.
ModalEditorRunner s_runner = nullptr;

// The colour starts as the fallback and is passed to the lookup by reference, so the fallback
// holds if the lookup writes nothing.
juce::Colour theme(const char *name, juce::Colour fallback)
{
    juce::Colour c = fallback;
    jcolor_getjucecolor(gensym(name), c);
    return c;
}

juce::String translated(const char *text)
{
    return juce::String::fromUTF8(str_tr(text));
}

} // namespace

ModalEditorComponent::ModalEditorComponent(ModalEditorWindow &w, const juce::String &labelText,
                                           const juce::String &text, bool single)
    : window(w), singleLine(single)
{
    label.setText(labelText, juce::dontSendNotification);
    label.setColour(juce::Label::textColourId, theme("toolbar_enabled_off", juce::Colours::black));
    editor.setMultiLine(true, true);
    // In single-line mode Return inserts no newline and goes to textEditorReturnKeyPressed, which
    // confirms. The field still wraps long text over several lines.
    editor.setReturnKeyStartsNewLine(!singleLine);
    editor.setScrollbarsShown(true);
    // The font and the text colour come before setText, because the toolkit applies them to text
    // added afterwards.
    editor.setFont(juce::Font(juce::String::fromUTF8(systemfontsym()->s_name), 14.0f, juce::Font::plain));
    editor.setColour(juce::TextEditor::backgroundColourId, theme("jed_background", juce::Colours::white));
    const juce::Colour text_colour = theme("jed_defaulttext", juce::Colours::black);
    editor.setColour(juce::TextEditor::textColourId, text_colour);
    editor.setColour(juce::TextEditor::highlightedTextColourId, text_colour);
    editor.setColour(juce::CaretComponent::caretColourId, text_colour);
    editor.setColour(juce::TextEditor::highlightColourId, theme("jed_hilite", juce::Colours::lightblue));
    editor.setBorder(juce::BorderSize<int>(1));
    editor.setText(text, false);
    okButton.setButtonText(translated("OK"));
    // buttonClicked tells the buttons apart by this name, so it must stay the same translated
    // string that is compared there.
    okButton.setName(translated("OK"));
    cancelButton.setButtonText(translated("Cancel"));
    cancelButton.setName(translated("Cancel"));
    for (juce::Component *c : std::initializer_list<juce::Component *>{&label, &editor, &okButton, &cancelButton})
        addAndMakeVisible(c);
    editor.addListener(this);
    okButton.addListener(this);
    cancelButton.addListener(this);
}

// At the initial 418 by 260 the editor takes 375 by 169 at (21, 44), OK starts at x 344 and Cancel
// at 285, which leaves 8 pixels between the buttons; both sit at y 224.
void ModalEditorComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    editor.setBounds(21, 44, w - 43, h - 91);
    okButton.setBounds(w - 74, h - 36, 51, 18);
    cancelButton.setBounds(w - 133, h - 36, 51, 18);
    label.setBounds(21, 17, label.getFont().getStringWidth(label.getText()) + 7, 18);
}

void ModalEditorComponent::paint(juce::Graphics &g)
{
    g.fillAll(theme("projectwindow_background", juce::Colours::white));
}

void ModalEditorComponent::mouseDown(const juce::MouseEvent &)
{
    windowAtPress = window.getPosition();
}

// The offset counts from the press, not from the previous drag event, so it is added to the
// position saved in mouseDown: a window pressed at (100, 100) and dragged by (5, -3) goes to (105,
// 97).
void ModalEditorComponent::mouseDrag(const juce::MouseEvent &e)
{
    window.setTopLeftPosition(windowAtPress + e.getOffsetFromDragStart());
}

void ModalEditorComponent::buttonClicked(juce::Button *button)
{
    if (button->getName() == translated("OK"))
        window.exitModalState(1);
    else if (button->getName() == translated("Cancel"))
        window.exitModalState(0);
}

void ModalEditorComponent::textEditorReturnKeyPressed(juce::TextEditor &)
{
    if (singleLine)
        buttonClicked(&okButton);
}

void ModalEditorComponent::textEditorEscapeKeyPressed(juce::TextEditor &)
{
    buttonClicked(&cancelButton);
}

ModalEditorWindow::ModalEditorWindow(juce::Component *p, const juce::String &label, const juce::String &text,
                                     bool singleLine)
    : juce::ResizableWindow("", theme("projectwindow_background", juce::Colours::white), true),
      juce::ComponentMovementWatcher(p), parent(p)
{
    setWantsKeyboardFocus(false);
    component = std::make_unique<ModalEditorComponent>(*this, label, text, singleLine);
    // The content needs its size first, since setContentNonOwned fits the window to it, and
    // placeOverParent then uses the window's size.
    component->setSize(418, 260);
    setContentNonOwned(component.get(), true);
    setResizable(true, true);
    placeOverParent();
}

ModalEditorWindow::~ModalEditorWindow()
{
    // The window does not own the content, so it lets go of it before the unique_ptr deletes it.
    clearContentComponent();
}

void ModalEditorWindow::getEditorText(juce::String &text) const
{
    text = component->editor.getText();
}

void ModalEditorWindow::componentMovedOrResized(bool wasMoved, bool)
{
    if (wasMoved) {
        placeOverParent();
        // Brings the window forward without taking the keyboard focus.
        toFront(false);
    }
}

void ModalEditorWindow::placeOverParent()
{
    if (!parent)
        return;
    const juce::Point<int> corner = parent->getScreenPosition();
    juce::Point<int> at = corner + juce::Point<int>(25, 25);
    if (const auto *display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint(corner)) {
        const juce::Rectangle<int> usable = display->userArea;
        // Pulls the window back from the right and bottom edges. With a corner at (1800, 1000), a
        // usable area ending at (1920, 1080) and a 418 by 260 window, (1825, 1025) becomes (1502,
        // 820).
        at.x = std::min(at.x, usable.getRight() - getWidth());
        at.y = std::min(at.y, usable.getBottom() - getHeight());
    }
    setTopLeftPosition(at);
}

void set_modal_editor_runner(ModalEditorRunner runner)
{
    s_runner = runner;
}

// A runner receives the window before it has been made visible here, and its return value is taken
// as the modal result.
int run_modal_editor(ModalEditorWindow &window)
{
    if (s_runner)
        return s_runner(window);
    window.setVisible(true);
    return window.runModalLoop();
}

} // namespace vyl::editor
