/*
 * The code editor's keys, Return's indentation, pasting from the system
 * clipboard (a compressed patcher block pastes as its JSON), its named
 * colours and the announcements its annotations follow; the document tied
 * to its owner's dirty flag.
 */
#include "jed_text_editor.h"

#include "code_tokenisers.h"
#include "jed_code_annotation.h"
#include "vyl/internal/compression.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/atom.h"
#include "vyl/attr_args.h"

namespace vyl::editor::code {
namespace {

// Connects a code document to its owner object and to the editor that shows it. JedTextEditor
// holds the tokeniser and an annotation component, which holds the code editor and the annotations
// lying over it. Insertions and deletions in the document come back to JedTextEditor, which writes
// the owner's "dirty" attribute; paste keys become a "paste" message to the owner, with the editor
// as argument. The editor notices a scroll or a new font while painting and tells its listeners,
// the annotations among them. On teardown, annotations must go before the editor, and the editor
// before the tokeniser and document it uses.
bool isTokenCharacter(juce::juce_wchar c)
{
    return juce::CharacterFunctions::isLetterOrDigit(c) || c == '_';
}

bool activeAbove(const juce::Component &c)
{
    const juce::TopLevelWindow *top = c.findParentComponentOfClass<juce::TopLevelWindow>();
    return top && top->isActiveWindow();
}

/* An annotation's entries, each of its own type or else the default. */
t_atom_long entry_long(t_dictionary *d, const char *key, t_atom_long fallback)
{
    t_atom a;
    // The type must match exactly: a float 3.0 is not converted and gives the fallback.
    if (dictionary_getatom(d, gensym(key), &a) != 0 || atom_gettype(&a) != ATOMTYPE_LONG)
        return fallback;
    return atom_getlong(&a);
}

t_symbol *entry_symbol(t_dictionary *d, const char *key)
{
    t_atom a;
    if (dictionary_getatom(d, gensym(key), &a) != 0 || atom_gettype(&a) != ATOMTYPE_SYM)
        return gensym("");
    return atom_getsym(&a);
}

juce::String entry_text(t_dictionary *d, const char *key)
{
    const char *text = nullptr;
    if (!dictionary_entryisstring(d, gensym(key)) || dictionary_getstring(d, gensym(key), &text) != 0 || !text)
        return {};
    return juce::String::fromUTF8(text);
}

} // namespace

juce::String convertTabs(const juce::String &text, int tabSize)
{
    tabSize = juce::jmax(1, tabSize);
    juce::String out = text;
    // Goes left to right, so i is the tab's true column: with size 4, "a\tb" has i = 1 and gets 4
    // - 1 = 3 spaces, putting b in column 4. The jmax above keeps % from dividing by zero.
    for (int i = out.indexOfChar('\t'); i >= 0; i = out.indexOfChar('\t'))
        out = out.replaceSection(i, 1, juce::String::repeatedString(" ", tabSize - i % tabSize));
    return out;
}

JedCodeEditorComponent::JedCodeEditorComponent(juce::CodeDocument &document, juce::CodeTokeniser *tokeniser)
    : juce::CodeEditorComponent(document, tokeniser), tokeniser(tokeniser)
{
    setLookAndFeel(nullptr);
    // false keeps the Tab key inserting tab characters, the ones handleReturnKey() counts.
    setTabSize(4, false);
    updateColors();
}

void JedCodeEditorComponent::addJedListener(JedListener *listener)
{
    if (listener)
        listeners.addIfNotAlreadyThere(listener);
}

/* From the last registered to the first; a listener may leave (or others
   go) during the call. */
void JedCodeEditorComponent::callListeners(void (JedListener::*call)())
{
    // Works on a copy, since a call may change the list; the check against the live list skips
    // listeners that have left, which may be deleted already. One added meanwhile waits for the
    // next call.
    const juce::Array<JedListener *> now = listeners;
    for (int i = now.size(); --i >= 0;)
        if (listeners.contains(now[i]))
            (now[i]->*call)();
}

/* The clipboard's text at the caret, as typed. */
void JedCodeEditorComponent::handlePaste()
{
    t_object *clipboard = static_cast<t_object *>(object_new(gensym("nobox"), gensym("clipboard")));
    if (!clipboard)
        return;
    t_handle text = sysmem_newhandle(0);
    object_method(clipboard, gensym("getdata"), text, reinterpret_cast<void *>(1));
    const long length = sysmem_handlesize(text);
    sysmem_resizehandle(text, length + 1);
    (*text)[length] = '\0';
    juce::String pasted = juce::String::fromUTF8(*text, static_cast<int>(length));
    if (compression_istextcompressedjson(*text, length)) {
        t_handle json = sysmem_newhandle(0);
        // If this fails, the compressed text itself is pasted.
        if (compression_decompressjson(*text, length, json) == 0 && sysmem_handlesize(json) > 0)
            pasted = juce::String::fromUTF8(*json);
        sysmem_freehandle(json);
    }
    sysmem_freehandle(text);
    object_free(clipboard);
    // Inserting replaces the selection, so an empty clipboard must not get that far.
    if (pasted.isNotEmpty())
        insertTextAtCaret(pasted);
}

bool JedCodeEditorComponent::whitespaceUntilEnd() const
{
    const juce::CodeDocument::Position caret = getCaretPos();
    return caret.getLineText().substring(caret.getIndexInLine()).trim().isEmpty();
}

void JedCodeEditorComponent::updateColors()
{
    setColour(backgroundColourId, jcolor_named("jed_background"));
    setColour(defaultTextColourId, jcolor_named("jed_defaulttext"));
    setColour(lineNumberBackgroundId, jcolor_named("toolbar_background_active"));
    setColour(lineNumberTextId, jcolor_named("jed_linenumber_text"));
    setColour(highlightColourId, jcolor_named("jed_hilite"));
#if VYL_JUCE_PATCHED
    setColour(characterHighlightColourId, jcolor_named("jed_hilite"));
#endif
    // Set on the look and feel itself, so other components that use it get this caret colour too.
    getLookAndFeel().setColour(juce::CaretComponent::caretColourId, jcolor_named("jed_defaulttext"));
    if (tokeniser)
        setColourScheme(tokeniser->getDefaultColourScheme());
}

bool JedCodeEditorComponent::isInActiveWindow() const
{
    return activeAbove(*this);
}

void JedCodeEditorComponent::paint(juce::Graphics &g)
{
    setColour(lineNumberBackgroundId, jcolor_named(isInActiveWindow() ? "toolbar_background_active"
                                                               : "toolbar_background_inactive"));
    // Scrolling and font changes are noticed by comparing with the last paint. The new value is
    // stored before the listeners run, so a repaint they cause does not announce it again.
    if (getFirstLineOnScreen() != lastFirstLine) {
        lastFirstLine = getFirstLineOnScreen();
        callListeners(&JedListener::codeEditorFirstLineChanged);
    }
    if (getFont() != lastFont) {
        lastFont = getFont();
        callListeners(&JedListener::codeEditorFontChanged);
    }
    juce::CodeEditorComponent::paint(g);
}

bool JedCodeEditorComponent::keyPressed(const juce::KeyPress &key)
{
    const auto mods = key.getModifiers();
    const bool paste = (key.getKeyCode() == 'V' && mods.isCommandDown() && !mods.isShiftDown()) ||
                       (key.getKeyCode() == juce::KeyPress::insertKey && mods.isShiftDown());
    if (paste) {
        t_atom self, result;
        atom_setobj(&self, this);
        atom_setlong(&result, 0);
        if (owner)
            object_method_typed(owner, gensym("paste"), 1, &self, &result);
        // Taken as handled even without an owner, so JUCE's own paste does not run for these keys.
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::returnKey && mods.isCommandDown()) {
        callListeners(&JedListener::evaluate);
        return true;
    }
    // Compared again once the key is handled, so typing, deleting and arrow keys reach change
    // listeners such as the status line, while a key that leaves the caret alone sends nothing.
    const int caret = getCaretPos().getPosition();
    const bool answer = juce::CodeEditorComponent::keyPressed(key);
    if (key.getKeyCode() == juce::KeyPress::escapeKey && owner && zgetfn(owner, gensym("finddoneclicked")))
        object_method(owner, gensym("finddoneclicked"));
    if (getCaretPos().getPosition() != caret)
        sendChangeMessage();
    return answer;
}

/* A new line carries the line's leading tabs and one more for each "{" in
   it, unless it splits the line before its last character. */
void JedCodeEditorComponent::handleReturnKey()
{
    juce::CodeDocument &doc = getDocument();
    if (!tokeniser) {
        insertTextAtCaret(doc.getNewLineCharacters());
        return;
    }
    const juce::CodeDocument::Position caret = getCaretPos();
    const juce::String line = caret.getLineText();
    // The line's text includes its line break. In "abc" plus LF, length 4, a caret at 2 splits the
    // line and gets a bare line break; at 3 only white space follows and the indentation applies.
    if (!whitespaceUntilEnd() && caret.getIndexInLine() < line.length() - 1) {
        insertTextAtCaret(doc.getNewLineCharacters());
        return;
    }
    int tabs = 0;
    while (tabs < line.length() && line[tabs] == '\t')
        ++tabs;
    // After "\tif (x) {" this gives 1 + 1 = 2 tabs.
    for (int i = 0; i < line.length(); ++i)
        tabs += line[i] == '{';
    insertTextAtCaret(doc.getNewLineCharacters() + juce::String::repeatedString("\t", tabs));
}

#if VYL_JUCE_PATCHED
/* Letters, digits, "_" and one "." make a token. */
void JedCodeEditorComponent::detectToken(juce::CodeDocument::Position &start, juce::CodeDocument::Position &end)
{
    // end comes in as the place to look at. In "foo.bar.baz" from within "foo", the way forward
    // takes one dot and stops before the second, and the way back gives "foo.bar". From within
    // "baz" the result is "bar.baz".
    bool dot = false;
    const auto takes = [&dot](juce::juce_wchar c) {
        if (c == '.' && !dot)
            return dot = true;
        return isTokenCharacter(c);
    };
    const int line = end.getLineNumber();
    while (end.getLineNumber() == line && takes(end.getCharacter()))
        end.moveBy(1);
    start = end;
    dot = false; // the way back covers the whole token
    while (start.getIndexInLine() > 0 && takes(start.movedBy(-1).getCharacter()))
        start.moveBy(-1);
}
#endif

JedCodeAnnotationComponent::JedCodeAnnotationComponent(juce::CodeDocument &document, juce::CodeTokeniser *tokeniser)
    : editor(std::make_unique<JedCodeEditorComponent>(document, tokeniser))
{
    addAndMakeVisible(*editor);
    resized();
    editor->addJedListener(this);
}

JedCodeAnnotationComponent::~JedCodeAnnotationComponent()
{
    // Each annotation removes itself from the editor's listeners when deleted, so the editor must
    // still exist.
    editor->removeJedListener(this);
    annotations.clear();
    editor.reset();
}

JedCodeAnnotation *JedCodeAnnotationComponent::addAnnotation(int type, const juce::String &message, int line,
                                                             int column)
{
    // The array owns the annotation, so the returned pointer holds until deleteAnnotations(). Its
    // button and strip start as hidden children, which updateComponents() shows if their row is on
    // screen.
    auto *annotation = annotations.add(new JedCodeAnnotation(*this, type, message, line, column));
    addChildComponent(annotation->getButton());
    addChildComponent(annotation->getStrip());
    annotation->updateComponents();
    return annotation;
}

void JedCodeAnnotationComponent::deleteAnnotations()
{
    annotations.clear();
}

bool JedCodeAnnotationComponent::isInActiveWindow() const
{
    return activeAbove(*this);
}

void JedCodeAnnotationComponent::resized()
{
    editor->setBounds(getLocalBounds());
    for (JedCodeAnnotation *a : annotations)
        a->updateComponents();
}

void JedCodeAnnotationComponent::codeEditorFontChanged()
{
    resized();
    repaint();
}

void annotation_component_add_annotation_to_editor(JedCodeAnnotationComponent *component, t_dictionary *d)
{
    if (!component || !d)
        return;
    // Any type but "warning" counts as an error; a missing line reads as 1 and a missing column as
    // -1.
    JedCodeAnnotation *a = component->addAnnotation(
        entry_symbol(d, "type") == gensym("warning") ? 1 : 0, entry_text(d, "msg"),
        static_cast<int>(entry_long(d, "line", 1)), static_cast<int>(entry_long(d, "col", -1)));
    const juce::String description = entry_text(d, "description");
    if (description.isNotEmpty()) {
        a->setDescription(description);
        // setDescription() only stores the text; this repaints a strip already showing the
        // message.
        a->updateComponents();
    }
}

JedTextEditor::JedTextEditor(t_object *owner, juce::CodeDocument *shared)
    : owner(owner), document(shared ? *shared : ownDocument)
{
    t_symbol *syntax = owner ? object_attr_getsym(owner, gensym("syntax")) : nullptr;
    tokeniser = makeTokeniser(juce::String::fromUTF8(syntax ? syntax->s_name : ""));
    annotations = std::make_unique<JedCodeAnnotationComponent>(document, tokeniser.get());
    getCodeEditor().setOwner(owner);
    document.setNewLineCharacters("\n"); // the system's texts end their lines with LF
    document.addListener(this);
}

JedTextEditor::~JedTextEditor()
{
    document.removeListener(this);
    annotations.reset();
}

void JedTextEditor::setText(const juce::String &text, bool, bool reset)
{
    document.replaceAllContent(text);
    // Replacing the text runs the document listener, which may have set dirty to 1, so the reset
    // has to follow it. setSavePoint() calls no listener, hence the attribute is cleared by hand.
    // Without reset, the replacement can be undone and counts as a change.
    if (reset) {
        document.clearUndoHistory();
        document.setSavePoint();
        if (owner)
            object_attr_setchar(owner, gensym("dirty"), 0);
    }
    setCaretPosition(0);
}

void JedTextEditor::setCaretPosition(int index)
{
    getCodeEditor().moveCaretTo(juce::CodeDocument::Position(document, index), false);
}

/* Every CR LF pair and every lone CR become LF, as one undoable edit. */
void JedTextEditor::normalize()
{
    const juce::String text = document.getAllContent();
    juce::String out;
    out.preallocateBytes(text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); !p.isEmpty();) {
        const juce::juce_wchar c = p.getAndAdvance();
        // "a\r\nb\rc" becomes "a\nb\nc": a CR before an LF writes nothing, as the LF is copied on
        // the next round; any other CR, even at the very end, writes an LF.
        if (c != '\r')
            out += juce::String::charToString(c);
        else if (*p != '\n')
            out += "\n";
    }
    document.replaceAllContent(out);
    setCaretPosition(0);
}

void JedTextEditor::tellDirty()
{
    // Compared with the save point, so undoing every edit made since then sets dirty back to 0.
    if (owner)
        object_attr_setchar(owner, gensym("dirty"), document.hasChangedSinceSavePoint() ? 1 : 0);
}

void JedTextEditor::codeDocumentTextInserted(const juce::String &, int)
{
    tellDirty();
}

void JedTextEditor::codeDocumentTextDeleted(int, int)
{
    // Undoing an insertion arrives here as a deletion.
    tellDirty();
}

} // namespace vyl::editor::code
