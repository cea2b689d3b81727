/*
 * The toolkit text editor laid over a box while its text is typed: which
 * keys type and which end the edit, typed text from the system's text
 * input fed through the same rules, the click on a character, and the
 * change hook that tells its component of every change at once.
 */
#include "textfield_component.h"

#include "auto_completion_component.h"
#include "inspector_button_component.h"
#include "patcher_component.h"
#include "vyl/atom.h"
#include "vyl/eventcontext.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/object.h"
#include "vyl/preferences.h"
#include "vyl/symbol.h"
#include "vyl/textfield.h"

namespace vyl::editor {

namespace {

/* Stands behind the editor's text value: the toolkit sets it on every
   change of the text, synchronously, so the component hears the change
   before the key that made it returns. */
class ChangeHook : public juce::Value::ValueSource {
public:
    explicit ChangeHook(TextfieldComponent *owner) : owner(owner) {}
    juce::var getValue() const override
    {
        return text;
    }
    void setValue(const juce::var &value) override
    {
        juce::String now = value.toString();
        if (now == text)
            return;
        text = now;
        owner->textChangedSynchronously();
    }

private:
    TextfieldComponent *owner;
    juce::String text;
};

bool is_plain(const juce::KeyPress &k, int code)
{
    return k.getKeyCode() == code && k.getModifiers().withoutMouseButtons() == juce::ModifierKeys();
}

bool in_key_press_context()
{
    t_eventcontext *ec = eventcontext_get();
    return ec && ec->ec_variant == EVENTCONTEXT_VARIANT_KEYBOARD;
}

/* A typed character as the key press that types it. */
juce::KeyPress key_for_character(juce::juce_wchar c)
{
    if (c == '\t')
        return juce::KeyPress(juce::KeyPress::tabKey, {}, c);
    if (c == '\n' || c == '\r')
        return juce::KeyPress(juce::KeyPress::returnKey, {}, c);
    if (c == ' ')
        return juce::KeyPress(juce::KeyPress::spaceKey, {}, c);
    return juce::KeyPress(static_cast<int>(juce::CharacterFunctions::toUpperCase(c)), {}, c);
}

/* A key with Command held that the editor does not edit with (select all,
   cut, copy, paste, undo, redo, and the moves and deletions of the keys
   that type no character): a command for the window, which must act
   rather than type. */
bool is_window_command(const juce::KeyPress &k)
{
    if (!k.getModifiers().isCommandDown() || k.getTextCharacter() < ' ')
        return false;
    const int code = k.getKeyCode();
    if (code >= 256)
        return false;
    const auto c = juce::CharacterFunctions::toLowerCase(static_cast<juce::juce_wchar>(code));
    return juce::String("acxvzy").indexOfChar(c) < 0;
}

bool is_word_character(juce::juce_wchar c)
{
    return juce::CharacterFunctions::isLetterOrDigit(c);
}

} // namespace

TextfieldTextEditor::TextfieldTextEditor(TextfieldHost *host, TextfieldComponent *owner)
    : juce::TextEditor(juce::String(), 0), host(host), owner(owner), changeHook(new ChangeHook(owner))
{
    getTextValue().referTo(juce::Value(changeHook.get()));
}

TextfieldTextEditor::~TextfieldTextEditor() = default;

bool TextfieldTextEditor::keyPressed(const juce::KeyPress &key)
{
    // The completion list sees the space first (it may accept an inline
    // completion) and takes Up, Down and Tab while it shows.
    const int code = key.getKeyCode();
    if (is_plain(key, juce::KeyPress::spaceKey) && key.getTextCharacter() == ' ')
        owner->handleSpaceBar();
    if ((code == juce::KeyPress::upKey || code == juce::KeyPress::downKey) && owner->handleUpOrDownArrowKey(key))
        return true;
    if (code == juce::KeyPress::tabKey && owner->handleTabKey(key))
        return true;
    juce::KeyPress copy = key;
    if (!host->keyPressedFilter(copy))
        return true;
    t_object *field = owner->textfield;
    bool wantsReturn = textfield_get_wantsreturn(field);
    bool wantsTab = textfield_get_wantstab(field);
    bool objectBox = object_classname(host->getBoxObject()) == gensym("newobj");
    if (copy.getKeyCode() == juce::KeyPress::returnKey && copy.getModifiers().isShiftDown()) {
        copy = juce::KeyPress(juce::KeyPress::returnKey, {}, copy.getTextCharacter());
        if (!objectBox)
            wantsReturn = !wantsReturn;
    }
    // Escape (unless it closes the completion list first), and a command
    // for the window, go on unused to the box and the canvas: the one ends
    // the typing there, the other acts (and ends it).
    const AutoCompletionComponent *completion = owner->getAutoCompletion();
    const bool closesList = completion && completion->listBoxVisible();
    if ((is_plain(copy, juce::KeyPress::escapeKey) && !closesList) || is_window_command(copy))
        return false;
    bool plainReturn = is_plain(copy, juce::KeyPress::returnKey);
    bool plainTab = is_plain(copy, juce::KeyPress::tabKey);
    if ((wantsReturn || !plainReturn) && (wantsTab || !plainTab)) {
        juce::WeakReference<TextfieldTextEditor> alive(this);
        TextfieldHost *h = host;
        ++nesting;
        bool used = juce::TextEditor::keyPressed(copy);
        if (!alive)
            return true;
        --nesting;
        if (!is_plain(key, juce::KeyPress::tabKey))
            h->editorKeyPressed(key);
        return used;
    }
    return handleUnwantedKey(copy, key);
}

/* An unwanted plain Return or Tab ends the edit.  In an unlocked canvas a
   Return leaves the box edited as the only selected one; with patching
   mechanics, Shift+Return in an object box goes on to a new object box. */
bool TextfieldTextEditor::handleUnwantedKey(const juce::KeyPress &copy, const juce::KeyPress &key)
{
    TextfieldHost *h = host;
    PatcherComponent *canvas = h->getCanvas();
    t_symbol *cls = object_classname(h->getBoxObject());
    bool selects =
        !canvas->getLocked() && (cls == gensym("newobj") || cls == gensym("message") || cls == gensym("comment"));
    // Ending the edit may replace the box by a new object: the moniker
    // names whichever box holds its place afterwards.
    t_object *patcher = canvas->getPatcher();
    struct dictionary *moniker = selects ? jpatcher_monikerforobject(patcher, h->getBoxObject()) : nullptr;
    juce::Component::SafePointer<juce::Component> hostAlive(&h->getHostComponent());
    h->endEdit(); // deletes this editor, and the host with its box when the box is replaced
    t_object *now = moniker ? jpatcher_objectformoniker(patcher, reinterpret_cast<t_object *>(moniker)) : nullptr;
    if (moniker)
        object_free(moniker);
    if (!selects || copy.getKeyCode() != juce::KeyPress::returnKey)
        return true;
    t_atom selected;
    atom_setobj(&selected, now);
    canvas->setSelectedBoxes(now ? 1 : 0, &selected);
    if (preferences_getchar("patchingmechanics") && !canvas->getPresentation() && cls == gensym("newobj") &&
        key.getModifiers().isShiftDown()) {
        juce::KeyPress newBox('N', juce::ModifierKeys::shiftModifier, 'N');
        if (hostAlive)
            h->keyPressedFromContentComponent(newBox);
        else
            canvas->keyPressedFromContentComponent(newBox);
        return true;
    }
    if (!canvas->hasKeyboardFocus(false) && canvas->hasKeyboardFocus(true))
        canvas->grabKeyboardFocus();
    return true;
}

void TextfieldTextEditor::insertTextAtCaret(const juce::String &text)
{
    if (nesting > 0 || !in_key_press_context()) {
        ++nesting;
        juce::TextEditor::insertTextAtCaret(text);
        --nesting;
        return;
    }
    juce::WeakReference<TextfieldTextEditor> alive(this);
    for (juce::juce_wchar c : text) {
        keyPressed(key_for_character(c));
        if (!alive)
            return;
    }
}

// The button would otherwise stay over the text being edited.
void TextfieldTextEditor::mouseEnter(const juce::MouseEvent &e)
{
    juce::TextEditor::mouseEnter(e);
    PatcherComponent *canvas = host->getCanvas();
    InspectorButtonComponent *button = canvas ? canvas->getInspectorButton() : nullptr;
    if (button && !button->isMouseOver(true))
        canvas->freeInspectorButtonIfSafe();
}

void TextfieldTextEditor::mouseDown(const juce::MouseEvent &e)
{
    juce::TextEditor::mouseDown(e);
    juce::String text = getText();
    if (text.isEmpty())
        return;
    int caret = getCaretPosition();
    int at = juce::jmin(caret, text.length() - 1);
    host->textfieldComponentMouseDownOnCharacter(caret, text[at], getWordAtIndex(caret));
}

juce::String TextfieldTextEditor::getWordAtIndex(int index) const
{
    juce::String text = getText();
    int end = juce::jlimit(0, text.length(), index);
    if (index >= 0 && index < text.length())
        while (end < text.length() && is_word_character(text[end]))
            ++end;
    int start = end;
    while (start > 0 && is_word_character(text[start - 1]))
        --start;
    return text.substring(start, end);
}

} // namespace vyl::editor
