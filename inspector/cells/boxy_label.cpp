/*
 * The boxy label and the boxy text button (boxy_label.h).
 */
#include "boxy_label.h"

#include <cmath>

#include "data_table_component.h"
#include "data_view_component.h"
#include "vyl/atom_format.h"
#include "vyl/memory.h"

namespace vyl::inspector {

using vyl::editor::VylLookAndFeel;

namespace {

// Turns pointer and keyboard input on a text cell into changes of the client's value. A press
// notifies the cell, may begin a number drag and starts the long-press timer; each drag step sends
// a value through the cell and reads the result back from the data view, and the release closes
// the change. Text editing runs beside this: opening and closing the editor tells the data view
// which cell is being edited, and the finished text goes to the listener.
constexpr int k_long_press_ms = 200;
constexpr int k_screen_margin = 10;

/* The kernel's text of a float, as the client reads it back. */
juce::String float_text(double value)
{
    t_atom a;
    atom_setfloat(&a, value);
    return atom_text(1, &a);
}

// Searched through the parents at each use, not kept. It is null while the cell is in no data
// view, so callers test it.
DataViewComponent *owner_of(DataTableComponent &cell)
{
    return cell.findParentComponentOfClass<DataViewComponent>();
}

} // namespace

// ---- The look ----

void BoxyLabelLookAndFeel::drawLabel(juce::Graphics &g, juce::Label &label)
{
    g.fillAll(label.findColour(juce::Label::backgroundColourId));
    // Stays transparent, and so draws no visible frame, for a label that is disabled while being
    // edited.
    juce::Colour frame;
    if (!label.isBeingEdited()) {
        const juce::Font font(getLabelFont(label));
        g.setColour(label.findColour(juce::Label::textColourId).withAlpha(1.0f));
        g.setFont(font);
        const juce::Rectangle<int> area = label.getBorderSize().subtractedFrom(label.getLocalBounds());
        // As many lines as fit, but at least one: an area 40 high with a font 15 high gives
        // int(2.67), so 2 lines.
        g.drawFittedText(label.getText(), area, label.getJustificationType(),
                         juce::jmax(1, int(float(area.getHeight()) / font.getHeight())),
                         label.getMinimumHorizontalScale());
        frame = label.findColour(juce::Label::outlineColourId).withAlpha(1.0f);
    } else if (label.isEnabled()) {
        frame = label.findColour(juce::Label::outlineColourId);
    }
    g.setColour(frame);
    g.drawRect(label.getLocalBounds());
}

juce::Font BoxyTextButton::BoxyTextButtonLookAndFeel::getTextButtonFont(juce::TextButton &button, int)
{
    // A button 20 high gets a 12 point high caption; from a height of 25 on it stays at 15.
    return VylLookAndFeel::systemFont(juce::jmin(0.6f * float(button.getHeight()), 15.0f), juce::Font::bold);
}

BoxyTextButton::BoxyTextButton(const juce::String &name, const juce::String &tooltip) : juce::TextButton(name, tooltip)
{
    setLookAndFeel(&lookAndFeel);
}

BoxyTextButton::~BoxyTextButton()
{
    // The look is a member and is destroyed before the base button, which must not still point to
    // it.
    setLookAndFeel(nullptr);
}

// ---- The label ----

juce::String BoxyLabel::DisallowedCharactersInputFilter::filterNewText(juce::TextEditor &, const juce::String &input)
{
    if (disallowed.isEmpty())
        return input;
    return input.removeCharacters(disallowed);
}

BoxyLabel::BoxyLabel(const juce::String &name, const juce::String &text, DataTableComponent &cell,
                     juce::Label::Listener &listener)
    : juce::Label(name, text), cell(cell), listener(listener)
{
    setLookAndFeel(&lookAndFeel);
}

/* A label that goes while it edits hands its typed text on first. */
BoxyLabel::~BoxyLabel()
{
    // A null section with -1 for row and column means that no cell is being edited.
    if (DataViewComponent *owner = owner_of(cell))
        owner->setTextEditingCell(nullptr, -1, -1);
    // False keeps the typed text rather than discarding it.
    if (isBeingEdited())
        hideEditor(false);
    stopTimer();
    setLookAndFeel(nullptr);
}

void BoxyLabel::mouseDown(const juce::MouseEvent &e)
{
    // The client may delete this label in answer to either notification below, so no member may be
    // touched afterwards until self has been tested.
    juce::Component::SafePointer<juce::Component> self(this);
    cell.notifyClicked();
    if (!self)
        return;
    if (editable()) {
        if (dragEnabled)
            beginDrag(e);
        if (e.mods.isPopupMenu())
            cell.notifyContextualClicked();
    }
    if (!self)
        return;
    // A release doesn't stop the timer; it only sets mouseReleased, which timerCallback tests when
    // the time is up.
    startTimer(k_long_press_ms);
    mouseReleased = false;
}

void BoxyLabel::timerCallback()
{
    // A JUCE timer repeats until stopped, and one press may give one long press at most.
    stopTimer();
    if (!isBeingEdited() && !mouseReleased)
        cell.notifyDrag();
}

void BoxyLabel::mouseUp(const juce::MouseEvent &e)
{
    if (dragging)
        endDrag(e);
    mouseReleased = true;
}

/* The n-th digit after the point steps by a tenth to the n; the point
   itself by a tenth; before it by 1. */
void BoxyLabel::determineIncrement(int x)
{
    const juce::String text = getText();
    const int point = text.lastIndexOfChar('.');
    if (point < 0) {
        dragIncrement = 0.01;
        return;
    }
    const juce::Font font = getFont();
    float left = float(getBorderSize().getLeft() + getBorderSize().getRight());
    // A press in the margin left of the text counts as one on the whole digits.
    if (float(x) < left) {
        dragIncrement = 1.0;
        return;
    }
    for (int j = 0; j < text.length(); ++j) {
        const float width = font.getStringWidthFloat(text.substring(j, j + 1));
        if (float(x) >= left && float(x) < left + width) {
            // In "3.14" the point is at 1: a press on 3 steps by 1, on the point by 0.1, on 1 (j =
            // 2) by 0.1 and on 4 (j = 3) by 0.01.
            dragIncrement = j < point ? 1.0 : j == point ? 0.1 : std::pow(10.0, -(j - point));
            return;
        }
        left += width;
    }
    dragIncrement = 0.01;
}

void BoxyLabel::beginDrag(const juce::MouseEvent &e)
{
    DataViewComponent *owner = owner_of(cell);
    if (!owner)
        return;
    // Set only once a data view is found, so mouseUp calls endDrag, and with it notifyEndChange,
    // only for a drag that sent notifyBeginChange.
    dragging = true;
    pressedAt = e.getScreenPosition();
    lastScreenY = pressedAt.y;
    owner->notifyBeginChange(cell.getSection(), cell.getRow(), cell.getColumnId());
    if (dragFloat) {
        determineIncrement(e.x);
        dragFloatValue = owner->getSectionCellDoubleValue(cell.getSection(), cell.getRow(), cell.getColumnId());
    } else {
        dragIntValue = owner->getSectionCellIntegerValue(cell.getSection(), cell.getRow(), cell.getColumnId());
    }
    savedCursor = getMouseCursor();
    setMouseCursor(juce::MouseCursor::NoCursor);
}

/* Up raises the value; the client's answer is read back, so it may clamp
   or round it.  Near the screen's edge the pointer goes back to the
   middle, which changes nothing. */
void BoxyLabel::mouseDrag(const juce::MouseEvent &e)
{
    if (!dragging)
        return;
    DataViewComponent *owner = owner_of(cell);
    const juce::Point<int> at = e.getScreenPosition();
    // Screen y grows downwards, so moving from 300 up to 297 gives 3. That adds 3 to an integer,
    // or 0.03 to a float with a step of 0.01.
    const int dy = lastScreenY - at.y;
    lastScreenY = at.y;
    if (dy == 0 || !owner)
        return;
    void *const s = cell.getSection();
    const int r = cell.getRow(), c = cell.getColumnId();
    if (dragFloat) {
        dragFloatValue += dy * dragIncrement;
        cell.changeValue(float_text(dragFloatValue));
        dragFloatValue = owner->getSectionCellDoubleValue(s, r, c);
    } else {
        dragIntValue += dy;
        cell.changeValue(juce::String(dragIntValue));
        dragIntValue = owner->getSectionCellIntegerValue(s, r, c);
    }
    // Looked up from where the press began, so the pointer is brought back to that display even
    // after it has strayed to another.
    const auto *display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint(pressedAt);
    if (!display)
        return;
    const juce::Rectangle<int> area = display->userArea;
    // At least 20, twice the margin, so that w - 20 and h - 20 below can't be negative. A 1920 by
    // 1080 area at the origin has its middle at 10 + 950 = 960 and 10 + 530 = 540.
    const int w = juce::jmax(20, area.getWidth()), h = juce::jmax(20, area.getHeight());
    if (!area.reduced(k_screen_margin).contains(at)) {
        const juce::Point<int> middle(area.getX() + k_screen_margin + (w - 20) / 2,
                                      area.getY() + k_screen_margin + (h - 20) / 2);
        juce::Desktop::setMousePosition(middle);
        // The next movement is measured from the middle; without this the jump itself would count
        // as a drag of hundreds of pixels.
        lastScreenY = middle.y;
    }
}

/* X11 needs no re-association of the pointer with the cursor. */
void BoxyLabel::endDrag(const juce::MouseEvent &)
{
    // Cleared before the pointer is put back where it was pressed, so that mouseDrag ignores a
    // movement caused by the jump.
    dragging = false;
    juce::Desktop::setMousePosition(pressedAt);
    setMouseCursor(savedCursor);
    if (DataViewComponent *owner = owner_of(cell))
        owner->notifyEndChange(cell.getSection(), cell.getRow(), cell.getColumnId());
}

void BoxyLabel::paint(juce::Graphics &g)
{
    if (!cell.shouldNotPaint())
        juce::Label::paint(g);
}

void BoxyLabel::inputAttemptWhenModal()
{
    // The base class may close the editor, and the client's answer to the new text may delete this
    // label; cell is reached through the label, hence the test.
    juce::Component::SafePointer<juce::Component> self(this);
    juce::Label::inputAttemptWhenModal();
    if (self)
        cell.labelWentAway();
}

// Asked anew at each press, double click and openEditor, so a change in the client's answer takes
// effect at once.
bool BoxyLabel::editable()
{
    DataViewComponent *owner = owner_of(cell);
    return isEnabled() && owner && owner->canEditSectionCell(cell.getSection(), cell.getRow(), cell.getColumnId());
}

void BoxyLabel::mouseDoubleClick(const juce::MouseEvent &e)
{
    if (editable())
        juce::Label::mouseDoubleClick(e);
}

void BoxyLabel::openEditor()
{
    if (editable())
        showEditor();
}

void BoxyLabel::editorShown(juce::TextEditor *)
{
    if (DataViewComponent *owner = owner_of(cell))
        owner->setTextEditingCell(cell.getSection(), cell.getRow(), cell.getColumnId());
}

void BoxyLabel::editorAboutToBeHidden(juce::TextEditor *)
{
    if (DataViewComponent *owner = owner_of(cell))
        owner->setTextEditingCell(nullptr, -1, -1);
}

void BoxyLabel::textWasEdited()
{
    listener.labelTextChanged(this);
}

juce::TextEditor *BoxyLabel::createEditorComponent()
{
    // The label takes ownership of the returned editor.
    auto *editor = new juce::TextEditor(getName());
    editor->setFont(getFont());
    DataViewComponent *owner = owner_of(cell);
    if (owner)
        editor->setColour(juce::TextEditor::backgroundColourId,
                          owner->getSectionItemBackgroundColour(cell.getSection(), cell.getRow() + 1, false));
    const juce::Colour text = VylLookAndFeel::namedColour("toolbar_searchbar_text");
    editor->setColour(juce::TextEditor::textColourId, text);
    editor->setColour(juce::TextEditor::highlightedTextColourId, text);
    editor->setColour(juce::CaretComponent::caretColourId, text);
    editor->setColour(juce::TextEditor::highlightColourId, VylLookAndFeel::namedColour("toolbar_searchbar_hilite"));
    // Fully transparent, since drawLabel already frames the label while it is edited.
    editor->setColour(juce::TextEditor::outlineColourId,
                      VylLookAndFeel::namedColour("inspector_background").withAlpha(0.0f));
    if (owner && (cell.getOptions() & CellOptionFilter)) {
        const juce::String disallowed =
            owner->getSectionCellFilterVal(cell.getSection(), cell.getRow(), cell.getColumnId());
        // The editor owns the filter and deletes it, as the true says. An empty string from the
        // client means no filter.
        if (disallowed.isNotEmpty())
            editor->setInputFilter(new DisallowedCharactersInputFilter(disallowed), true);
    }
    return editor;
}

} // namespace vyl::inspector
