/*
 * What the editor gives the text window object: its frame (built only
 * where there is a desktop), the document's text and edits, finding, the
 * annotations, the font and colours, and the shell's services the object
 * names (the font panel's client attributes, the clipboard's types, the
 * next untitled title, the close question's Save advice).
 */
#include "vyl/internal/code_editing.h"

#include "codebox.h"
#include "jed_frame_component.h"
#include "vyl/internal/alerts.h"
#include "vyl/internal/fontpanel_client.h"
#include "vyl/internal/jed_hooks.h"
#include "vyl/internal/jwind.h"
#include "vyl/internal/memory.h"
#include "vyl/jgraphics_font.h"

#include <cmath>
#include <cstring>
#include "vyl/internal/symbol.h"
#include "vyl/jpatcher.h"
#include "vyl/jwind.h"

namespace vyl::editor::code {
namespace {

// The window object holds its frame as an opaque t_jed_view pointer, which is the
// JedFrameComponent's own address under another type. view_new makes that cast one way and this
// undoes it, so the view functions accept only a pointer that view_new returned and view_free has
// not yet deleted. None of them tests for null.
JedFrameComponent *frame_of(t_jed_view *view)
{
    return reinterpret_cast<JedFrameComponent *>(view);
}

JedCodeEditorComponent &code_of(t_jed_view *view)
{
    return frame_of(view)->getTextEditor().getCodeEditor();
}

t_jed_view *view_new(t_object *jed)
{
    // Without a desktop there is no frame and the result is null, so a caller must check it before
    // using any other view hook.
    if (!vyl::windows::desktop())
        return nullptr;
    // Ownership leaves with the returned pointer; view_free is the matching delete.
    auto *frame = new JedFrameComponent(jed);
    frame->setSize(640, 480);
    return reinterpret_cast<t_jed_view *>(frame);
}

void view_free(t_jed_view *view)
{
    delete frame_of(view);
}

void *view_component(t_jed_view *view)
{
    // The conversion to the base class comes before the pointer loses its type, because a base's
    // address can differ from the whole object's. Whoever receives it must cast back to
    // juce::Component, not to the frame.
    return static_cast<juce::Component *>(frame_of(view));
}

void view_rebuild(t_jed_view *view)
{
    frame_of(view)->makeEditorComponents();
    // Rebuilding leaves the frame's size as it was, so JUCE would not call resized by itself; the
    // direct call lays out the new components.
    frame_of(view)->resized();
}

void view_settext(t_jed_view *view, const char *utf8)
{
    frame_of(view)->getTextEditor().setText(juce::String::fromUTF8(utf8), false, true);
}

char *view_gettext(t_jed_view *view)
{
    const juce::String text = frame_of(view)->getTextEditor().getDocument().getAllContent();
    // The byte count leaves out the terminating zero, hence the extra one in the allocation and
    // the copy: "é" counts 2 bytes and takes 3. The caller owns the buffer, and gets null if the
    // allocation fails.
    const size_t bytes = text.getNumBytesAsUTF8();
    char *out = sysmem_newptr(static_cast<long>(bytes + 1));
    if (out)
        std::memcpy(out, text.toRawUTF8(), bytes + 1);
    return out;
}

void view_inserttext(t_jed_view *view, const char *utf8)
{
    // A selection, if there is one, is replaced by the inserted text.
    code_of(view).insertTextAtCaret(juce::String::fromUTF8(utf8));
}

void view_setsavepoint(t_jed_view *view)
{
    frame_of(view)->getTextEditor().getDocument().setSavePoint();
}

// With perform zero this only answers whether the command is available now; otherwise it carries
// it out and returns 1, even if the name is unknown or nothing changed.
long view_edit(t_jed_view *view, t_symbol *command, long perform)
{
    JedCodeEditorComponent &code = code_of(view);
    juce::CodeDocument &doc = code.getDocument();
    const juce::String name = juce::String::fromUTF8(command->s_name);
    const bool selection = code.isHighlightActive();
    if (!perform) {
        if (name == "undo")
            return doc.getUndoManager().canUndo();
        if (name == "redo")
            return doc.getUndoManager().canRedo();
        // What reaches here besides "selectall" and "paste", such as "cut", "copy" and "clr", is
        // available only while text is selected.
        return name == "selectall" || name == "paste" || selection;
    }
    // Paste goes through handlePaste, not JUCE's own paste, so that the owner takes part. "clr"
    // with no selection deletes the character after the caret.
    if (name == "cut")
        code.cutToClipboard();
    else if (name == "copy")
        code.copyToClipboard();
    else if (name == "paste")
        code.handlePaste();
    else if (name == "clr")
        code.deleteForwards(false);
    else if (name == "selectall")
        code.selectAll();
    else if (name == "undo")
        code.undo();
    else if (name == "redo")
        code.redo();
    return 1;
}

void view_showfind(t_jed_view *view, long show)
{
    frame_of(view)->showFind(show != 0);
}

void view_find(t_jed_view *view, long forward)
{
    frame_of(view)->find(forward != 0);
}

/* The whole line, from its start to its end (its break left out). */
void view_selectline(t_jed_view *view, long line)
{
    JedCodeEditorComponent &code = code_of(view);
    juce::CodeDocument &doc = code.getDocument();
    // Lines arrive counted from 1 and are clamped to the document: of 10 lines, 0 gives index 0
    // and 25 gives index 9. The inner jmax keeps the upper limit at 0 when the document is empty.
    const int index = juce::jlimit(0, juce::jmax(0, doc.getNumLines() - 1), static_cast<int>(line) - 1);
    const juce::CodeDocument::Position start(doc, index, 0);
    const int length = doc.getLine(index).trimCharactersAtEnd("\r\n").length();
    code.selectRegion(start, juce::CodeDocument::Position(doc, index, length));
    code.scrollToKeepCaretOnScreen();
}

void view_highlight(t_jed_view *view, long start, long end)
{
    JedCodeEditorComponent &code = code_of(view);
    juce::CodeDocument &doc = code.getDocument();
    const int total = doc.getNumCharacters();
    const int a = juce::jlimit(0, total, static_cast<int>(start));
    // The end is clamped from the start upwards, so a reversed range collapses to a caret: in 100
    // characters, 80 to 20 becomes 80 to 80.
    const int b = juce::jlimit(a, total, static_cast<int>(end));
    code.selectRegion(juce::CodeDocument::Position(doc, a), juce::CodeDocument::Position(doc, b));
    code.scrollToKeepCaretOnScreen();
}

void view_normalize(t_jed_view *view)
{
    frame_of(view)->getTextEditor().normalize();
}

void view_annotate(t_jed_view *view, t_dictionary *annotation)
{
    // A dictionary adds one annotation to those already there; null removes them all.
    JedCodeAnnotationComponent &holder = frame_of(view)->getTextEditor().getAnnotationComponent();
    if (annotation)
        annotation_component_add_annotation_to_editor(&holder, annotation);
    else
        holder.deleteAnnotations();
}

void view_setfont(t_jed_view *view, const char *name, double size, long face)
{
    // The size is multiplied by the global font scale. In face, bit 1 is bold and bit 2 italic, so
    // 3 gives both.
    juce::Font font(juce::String::fromUTF8(name), static_cast<float>(size * jgraphics_getfontscale()),
                    ((face & 1) ? juce::Font::bold : 0) | ((face & 2) ? juce::Font::italic : 0));
    code_of(view).setFont(font);
}

void view_updatecolors(t_jed_view *view)
{
    code_of(view).updateColors();
    code_of(view).repaint();
}

void view_repaintstatus(t_jed_view *view)
{
    frame_of(view)->getStatusLine().repaint();
}

void view_focus(t_jed_view *view)
{
    // JUCE can give the keyboard focus only to a component that is on screen, so a hidden frame is
    // left alone.
    if (frame_of(view)->isShowing())
        code_of(view).grabKeyboardFocus();
}

/* Fixed-width fonts only: a name that is not one gives the default's. */
t_symbol *fixed_font(t_symbol *name)
{
    // JUCE's default monospaced name is a placeholder, so the typeface is resolved to get a real
    // font name to hand back.
    const juce::Font monospaced(juce::Font::getDefaultMonospacedFontName(), 12.0f, juce::Font::plain);
    const juce::Typeface::Ptr face = monospaced.getTypefacePtr();
    const juce::String fallback = face ? face->getName() : juce::Font::getDefaultMonospacedFontName();
    if (!name || !*name->s_name)
        return gensym(fallback.toRawUTF8());
    const juce::Font font(juce::String::fromUTF8(name->s_name), 12.0f, juce::Font::plain);
    // In a fixed-width font four narrow letters are as wide as four broad ones; the half-unit
    // tolerance absorbs rounding.
    const bool fixed = std::abs(font.getStringWidthFloat("iiii") - font.getStringWidthFloat("MMMM")) < 0.5f;
    return fixed ? name : gensym(fallback.toRawUTF8());
}

void class_setup(t_class *c)
{
    fontpanel_clientwindow_initclass(c);
    codebox_initclass();
}

long clipboard_types()
{
    return static_cast<long>(reinterpret_cast<t_ptr_int>(jclipboard_datatypes()));
}

void clear_nosave_advice()
{
    g_vyl_advise_nosave = 0;
}

} // namespace

} // namespace vyl::editor::code

// Fills the global table through which the window object reaches the editor, so it has to run
// before the object calls any of these hooks.
void code_editing_install(void)
{
    using namespace vyl::editor::code;
    t_jed_hooks &h = g_jed_hooks;
    h.class_setup = class_setup;
    h.clear_nosave_advice = clear_nosave_advice;
    h.clipboard_types = clipboard_types;
    h.next_untitled = jwind_nextuntitled;
    h.fixed_font = fixed_font;
    h.view_new = view_new;
    h.view_free = view_free;
    h.view_component = view_component;
    h.view_rebuild = view_rebuild;
    h.view_settext = view_settext;
    h.view_gettext = view_gettext;
    h.view_inserttext = view_inserttext;
    h.view_setsavepoint = view_setsavepoint;
    h.view_edit = view_edit;
    h.view_showfind = view_showfind;
    h.view_find = view_find;
    h.view_selectline = view_selectline;
    h.view_highlight = view_highlight;
    h.view_normalize = view_normalize;
    h.view_annotate = view_annotate;
    h.view_setfont = view_setfont;
    h.view_updatecolors = view_updatecolors;
    h.view_repaintstatus = view_repaintstatus;
    h.view_focus = view_focus;
}
