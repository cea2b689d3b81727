/*
 * What the auto-completion window hears through the in-box editor: its
 * keys (Escape, the arrows, Tab and Return), its text changing as the
 * user types or deletes, and the choosing of a row, which puts the row's
 * name or attribute into the text and shows its description.
 */
#include "auto_completion_component.h"

#include "textfield_component.h"
#include "vyl/eventcontext.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/symbol.h"

namespace vyl::editor {

// Turns what the editor reports into moves through the list, edits of the text and new
// completions. A key arrives in notifyKeyPressed and a change of text in textEditorTextChanged,
// and the flags deleting, replacing and autofilled carry what one of them learned to the other. A
// row reached with the arrows goes through chooseSelectedRow to chooseRow, which writes into the
// editor and sets the description. The flags must be set before the text changes, because
// textEditorTextChanged reads and clears them.
void AutoCompletionComponent::notifyTextChanged()
{
    if (isOnDesktop() && editor->getHeight() != editorHeight)
        place();
}

void AutoCompletionComponent::notifyMouseDown()
{
    tryToComplete(false);
}

void AutoCompletionComponent::notifyKeyPressed(const juce::KeyPress &key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::escapeKey)
        closeList();
    else if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey)
        deleting = true;
    else if (code == juce::KeyPress::upKey)
        moveSelection(true);
    else if (code == juce::KeyPress::downKey)
        moveSelection(key.getModifiers().isShiftDown());
    else if (code == juce::KeyPress::tabKey || code == juce::KeyPress::returnKey)
        accept();
    else if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
        return;
    else if (!key.getModifiers().isCommandDown() && key.getTextCharacter() != 0)
        tryToComplete(false);
}

void AutoCompletionComponent::accept()
{
    // The filled-in characters are the selection, so moving the caret to its end keeps them: with
    // "cy" typed and "cycle~" filled in, 2 to 6 is selected and the caret goes to 6. Without such
    // a selection nothing happens.
    const juce::Range<int> selection = editor->getHighlightedRegion();
    if (autofilled && !selection.isEmpty())
        editor->setCaretPosition(selection.getEnd());
}

bool AutoCompletionComponent::handleSpaceBar()
{
    if (spaceAccepts)
        accept();
    autofilled = false;
    return false;
}

/* Down goes round: after the last item comes the first; Up stops at the
   first item. */
void AutoCompletionComponent::moveSelection(bool backwards)
{
    if (!list)
        return;
    if (!backwards) {
        list->selectNext();
    } else {
        // The first item lies below any leading headers; with a header in row 0 it is row 1, and
        // Up stops there.
        int first = 0;
        while (first < list->getNumRows() && isHeaderRow(first))
            ++first;
        if (getSelectedRow() == first)
            return;
        list->selectPrevious();
    }
    chooseSelectedRow();
}

void AutoCompletionComponent::chooseSelectedRow()
{
    // The section starts as null, so a lookup that yields none chooses nothing; a header row is
    // passed over too.
    void *section = nullptr;
    int index = 0;
    bool isHeader = false;
    list->rowToSectionAndRow(list->getSelectedRow(), &section, index, isHeader);
    if (section && !isHeader)
        chooseRow(sectionOf(section), index, true);
}

void AutoCompletionComponent::chooseRow(Section section, int index, bool setAutofilled)
{
    eventcontext_begin(0, 0, 0, nullptr);
    if (tokenMode == 0) {
        // The names and kinds of a query run in parallel, so one index serves both.
        const Query &q = section == TEXT_COMPLETION ? textCompletion : descriptionsTags;
        t_symbol *name = q.names[size_t(index)], *kind = q.kinds[size_t(index)];
        if (setAutofilled)
            autofilled = true;
        replaceName(juce::String::fromUTF8(name->s_name));
        const char *description = nullptr;
        object_method(provider, gensym("getdescription"), name, kind, &description);
        setDescription(description);
    } else if (section == ATTRIBUTES) {
        if (const t_jnewobj_attribute *a = markedAttribute(index)) {
            replaceAttributeWord("@" + juce::String::fromUTF8(a->name->s_name));
            setDescription(a->description);
        }
    } else {
        setDescription(arguments[index].description);
    }
    eventcontext_end();
}

void AutoCompletionComponent::replaceAttributeWord(const juce::String &word)
{
    // Swaps the text from the last '@' up to the next blank. With "cycle~ 440 @fre 2" and the word
    // "@frequency", at is 11 and rest is " 2", giving "cycle~ 440 @frequency 2" with the caret at
    // 21, right after the word. Without an '@' the word is appended as it stands.
    const juce::String text = editor->getText();
    const int at = text.lastIndexOfChar('@');
    juce::String head = at < 0 ? text : text.substring(0, at), rest;
    if (at >= 0) {
        const juce::String after = text.substring(at + 1);
        const int blank = after.indexOfChar(' ');
        rest = blank >= 0 ? after.substring(blank) : juce::String();
    }
    const juce::String now = head + word + rest;
    // Must come before the edit, so that textEditorTextChanged takes the change for the window's
    // own and leaves the selected row and description alone.
    replacing = true;
    setEditorText(now);
    editor->setCaretPosition(at >= 0 ? at + word.length() : now.length());
}

void AutoCompletionComponent::deselectAll()
{
    if (list)
        list->deselectAllRows();
}

void AutoCompletionComponent::textEditorTextChanged(juce::TextEditor &)
{
    if (replacing) {
        replacing = false;
    } else {
        deselectAll();
        setDescription("");
        const juce::Range<int> selection = editor->getHighlightedRegion();
        if (autofilled && deleting && !selection.isEmpty()) {
            const int caret = editor->getCaretPosition();
            // Selects the character before the caret, 4 to 5 for a caret at 5; the lower bound
            // keeps the start from going below 0.
            editor->setHighlightedRegion({juce::jmax(0, caret - 1), caret});
        }
        tryToComplete(!deleting);
        deleting = false;
    }
    // Checked after the window's own edits as well: a filled-in name counts as such only while
    // some text is selected.
    if (autofilled && editor->getHighlightedRegion().isEmpty())
        autofilled = false;
}

void AutoCompletionComponent::textEditorReturnKeyPressed(juce::TextEditor &)
{
    closeList();
}

void AutoCompletionComponent::textEditorEscapeKeyPressed(juce::TextEditor &)
{
    closeList();
}

} // namespace vyl::editor
