/*
 * The clearable text field: its inner editor's set-up, its layout, the
 * rounded field, focus ring, magnifying glass and clear button it paints,
 * and the clear button's press.
 */
#include "clearable_text_editor.h"

#include <cmath>

#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/symbol.h"
#include "vyl/jpatcher.h"

namespace vyl::editor {
namespace {

/* The room the icon and the clear button each take at the field's ends. */
constexpr int k_end_room = 18;

// The colour starts transparent, so a lookup that leaves it alone draws nothing instead of
// something arbitrary.
juce::Colour named(const char *name)
{
    juce::Colour colour = juce::Colours::transparentBlack;
    jcolor_getjucecolor(gensym(name), colour);
    return colour;
}

// Shared by the background fill and the focus ring, so the two coincide. The 2-pixel inset leaves
// room for the outer half of the ring's 2.5-pixel stroke. The radius follows the shorter side: 200
// by 20 gives min(80, 8) = 8.
juce::Path field_outline(int width, int height)
{
    juce::Path outline;
    const float radius = float(std::min(std::lround(0.4 * width), std::lround(0.4 * height)));
    outline.addRoundedRectangle(2.0f, 2.0f, float(width - 4), float(height - 4), radius);
    return outline;
}

} // namespace

// Starts out refusing the keyboard focus; mouseDown lifts the refusal and focusLost restores it.
UnfocusedTextEditor::UnfocusedTextEditor() : juce::TextEditor(juce::String(), 0)
{
    setWantsKeyboardFocus(false);
}

void UnfocusedTextEditor::mouseDown(const juce::MouseEvent &e)
{
    if (!hasKeyboardFocus(true)) {
        // Must precede the grab, since JUCE does not give the focus to a component that does not
        // want it. The base class handles the click afterwards, with the focus already in place.
        setWantsKeyboardFocus(true);
        grabKeyboardFocus();
    }
    juce::TextEditor::mouseDown(e);
}

// Refusing the focus again keeps keyboard traversal from returning here without a click.
void UnfocusedTextEditor::focusLost(FocusChangeType cause)
{
    setWantsKeyboardFocus(false);
    juce::TextEditor::focusLost(cause);
}

ClearableTextEditor::ClearableTextEditor(bool unfocused)
    : editor(unfocused ? std::make_unique<UnfocusedTextEditor>()
                       : std::make_unique<juce::TextEditor>(juce::String(), 0))
{
    editor->setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    // One colour serves both the ring and the selected text's background;
    // setHighlightBackgroundColour likewise changes the two together.
    focusRingColour = named("standardappletexthilite");
    editor->setColour(juce::TextEditor::highlightColourId, focusRingColour);
    editor->addListener(this);
    editor->setPopupMenuEnabled(false);
    editor->setIndents(5, 3);
    editor->setFont(juce::Font(juce::String::fromUTF8(systemfontsym()->s_name), 14.0f, juce::Font::plain));
    addAndMakeVisible(*editor);
}

// The listener is removed while the inner editor still exists; the members are destroyed only
// after this body.
ClearableTextEditor::~ClearableTextEditor()
{
    editor->removeListener(this);
}

void ClearableTextEditor::setMargins(int left, int top)
{
    editor->setIndents(left, top);
}

void ClearableTextEditor::setTextColour(juce::Colour colour)
{
    editor->setColour(juce::TextEditor::backgroundColourId, colour.withAlpha(0.0f));
    editor->setColour(juce::TextEditor::textColourId, colour);
    editor->setColour(juce::TextEditor::highlightedTextColourId, colour);
    editor->setColour(juce::CaretComponent::caretColourId, colour);
    // The colour ids apply to text entered later, so text already in the editor has to be
    // recoloured separately.
    editor->applyColourToAllText(colour);
}

void ClearableTextEditor::setEmptyTextColour(juce::Colour colour)
{
    emptyTextColour = colour;
    applyEmptyText();
}

void ClearableTextEditor::setEmptyText(const juce::String &text)
{
    emptyText = text;
    applyEmptyText();
}

// The editor takes text and colour in one call, so both are stored and either setter can send the
// pair again.
void ClearableTextEditor::applyEmptyText()
{
    editor->setTextToShowWhenEmpty(emptyText, emptyTextColour);
}

void ClearableTextEditor::setHighlightBackgroundColour(juce::Colour colour)
{
    focusRingColour = colour;
    editor->setColour(juce::TextEditor::highlightColourId, colour);
}

void ClearableTextEditor::setHasClearButton(bool on)
{
    hasClearButton = on;
    // Worked out afresh because textEditorTextChanged does not track the text while the button is
    // off.
    hasText = on && editor->getText().isNotEmpty();
    repaint();
}

juce::Rectangle<int> ClearableTextEditor::getClearButtonBounds() const
{
    // In a field 200 by 24 this is the square at 182, 6, which ends 6 pixels before the right
    // edge.
    return {getWidth() - k_end_room, getHeight() / 2 - 6, 12, 12};
}

// The inner editor gets what the two ends leave: a field 200 wide with both has it at x 18, width
// 164. The std::min calls keep the width from going negative, so a field 10 wide gives an editor
// of width 0.
void ClearableTextEditor::resized()
{
    int x = 0, width = getWidth();
    if (hasMagnifyingGlass) {
        x = std::min(width, k_end_room);
        width -= x;
    }
    if (hasClearButton)
        width -= std::min(width, k_end_room);
    editor->setBounds(x, 0, width, getHeight());
}

void ClearableTextEditor::paint(juce::Graphics &g)
{
    g.setColour(backgroundColour);
    g.fillPath(field_outline(getWidth(), getHeight()));
    if (hasMagnifyingGlass) {
        const float y0 = float(getHeight() / 2 - 6);
        g.setColour(magnifyingGlassColour);
        g.drawEllipse(7.0f, y0 + 1.0f, 8.0f, 8.0f, 2.0f);
        g.drawLine(14.0f, y0 + 8.0f, 18.0f, y0 + 12.0f, 2.0f);
    }
    if (isClearButtonShown()) {
        const juce::Rectangle<float> disc = getClearButtonBounds().toFloat();
        g.setColour(clearButtonDown ? magnifyingGlassColour.darker(0.4f) : magnifyingGlassColour);
        g.fillEllipse(disc);
        const juce::Point<float> c = disc.getCentre();
        // The cross takes the field's background colour, so it looks cut out of the disc.
        g.setColour(backgroundColour);
        g.drawLine(c.x - 3, c.y - 3, c.x + 3, c.y + 3, 1.0f);
        g.drawLine(c.x - 3, c.y + 3, c.x + 3, c.y - 3, 1.0f);
    }
}

/* The ring follows the inner editor's focus, drawn over it. */
void ClearableTextEditor::paintOverChildren(juce::Graphics &g)
{
    if (!editor->hasKeyboardFocus(false))
        return;
    g.setColour(focusRingColour);
    g.strokePath(field_outline(getWidth(), getHeight()), juce::PathStrokeType(2.5f));
}

// Tests the same square as getClearButtonBounds, with the right and bottom edges excluded: at
// width 200, x runs from 182 to 193. Change the two together.
bool ClearableTextEditor::onClearButton(juce::Point<int> p) const
{
    return p.x >= getWidth() - k_end_room && p.x < getWidth() - 6 && p.y >= getHeight() / 2 - 6 &&
           p.y < getHeight() / 2 + 6;
}

void ClearableTextEditor::mouseDown(const juce::MouseEvent &e)
{
    clearButtonDown = onClearButton(e.getPosition());
}

/* Clearing tells the inner editor's listeners, the field's user among them. */
void ClearableTextEditor::mouseUp(const juce::MouseEvent &e)
{
    // Both the press and the release must fall on the button, so sliding off before letting go
    // cancels the clearing.
    if (clearButtonDown && onClearButton(e.getPosition()))
        editor->setText(juce::String(), true);
    clearButtonDown = false;
}

// The ring depends on the inner editor's focus but is painted by this component, so a focus change
// has to repaint it.
void ClearableTextEditor::focusOfChildComponentChanged(FocusChangeType)
{
    repaint();
}

void ClearableTextEditor::textEditorTextChanged(juce::TextEditor &)
{
    if (!hasClearButton)
        return;
    const bool now = editor->getText().isNotEmpty();
    // Repaints only when the text turns from empty to non-empty or back, since that is when the
    // button appears or disappears.
    if (now != hasText) {
        hasText = now;
        repaint();
    }
}

} // namespace vyl::editor
