/*
 * The code box: its record and attributes, a component for each patcher
 * view (all sharing the box's document), saving the code with the
 * patcher, the annotations and highlight its compile target sends back,
 * and the Edit commands on the first view's editor.
 */
#include "codebox.h"

#include <cstring>
#include <tuple>

#include "code_box_component.h"
#include "jed_code_annotation.h"
#include "vyl/attr_args.h"
#include "vyl/attr_dictionary.h"
#include "vyl/dictionary.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jpatcher.h"
#include "vyl/preferences.h"
#include "vyl/registration.h"
#include "vyl/string_object.h"

namespace vyl::editor::code {
namespace {

// Stays null until codebox_initclass has registered the class. codebox_new allocates its records
// from it, and a second call of codebox_initclass stops on it.
t_class *s_class = nullptr;

// Calls f for each view whose component still exists. The map holds safe pointers, which turn null
// when a component is deleted, so such entries are passed over. f must not add or remove views, as
// the map is being walked.
template <typename F>
void each_component(t_codebox *x, F f)
{
    for (auto it = x->views->begin(); it != x->views->end(); ++it)
        if (CodeBoxComponent *c = it.getValue().getComponent())
            f(*c);
}

/* The component of the first view, or null. */
CodeBoxComponent *first_component(t_codebox *x)
{
    // First means first in the order of the hash map, which need not be the order in which the
    // views were opened.
    CodeBoxComponent *first = nullptr;
    each_component(x, [&first](CodeBoxComponent &c) {
        if (!first)
            first = &c;
    });
    return first;
}

// Null when no live component shows the box, so callers have to test the result before they use
// it.
JedCodeEditorComponent *first_editor(t_codebox *x)
{
    CodeBoxComponent *c = first_component(x);
    return c ? &c->getTextEditor().getCodeEditor() : nullptr;
}

/* The text window's font, by the name of its typeface. */
t_symbol *default_code_font()
{
    // Without a preferred name the default monospaced font is used. The answer is the name of the
    // typeface the font resolves to, which can differ from the name asked for.
    t_symbol *name = preferences_getsym("jed_fontname");
    juce::Font font(juce::String::fromUTF8(name && *name->s_name ? name->s_name : ""), 12.0f, juce::Font::plain);
    if (!name || !*name->s_name)
        font = juce::Font(juce::Font::getDefaultMonospacedFontName(), 12.0f, juce::Font::plain);
    const juce::Typeface::Ptr face = font.getTypefacePtr();
    return gensym((face ? face->getName() : font.getTypefaceName()).toRawUTF8());
}

// Code that was never set, or whose allocation failed, reads as empty text.
juce::String code_of(const t_codebox *x)
{
    return x->code ? juce::String::fromUTF8(x->code) : juce::String();
}

// Replaces the box's own UTF-8 copy of the code. The byte count leaves out the closing zero, hence
// the one added: "é" counts 2 bytes and takes 3. If the allocation fails, x->code is null and
// code_of gives empty text.
void set_code(t_codebox *x, const juce::String &text)
{
    sysmem_freeptr(x->code);
    const size_t bytes = text.getNumBytesAsUTF8();
    x->code = sysmem_newptr(static_cast<long>(bytes + 1));
    if (x->code)
        std::memcpy(x->code, text.toRawUTF8(), bytes + 1);
}

/* A locked view's editor is read-only, unless the box fills its view. */
void apply_lock(t_codebox *x, t_object *view, CodeBoxComponent &c)
{
    const bool locked = object_attr_getlong(view, gensym("locked")) != 0;
    c.getTextEditor().getCodeEditor().setReadOnly(locked && !x->drawermode);
}

void apply_font(t_codebox *x)
{
    JedCodeEditorComponent *code = first_editor(x);
    if (!code)
        return;
    // The face is a set of bits, 1 for bold and 2 for italic, so 3 gives both. A size of zero or
    // less falls back to 12.
    const long face = object_attr_getlong(x, gensym("fontface"));
    t_symbol *name = jbox_get_fontname(&x->box.b_ob);
    const auto size = static_cast<float>(jbox_get_fontsize(&x->box.b_ob));
    code->setFont(juce::Font(juce::String::fromUTF8(name ? name->s_name : ""), size > 0 ? size : 12.0f,
                             ((face & 1) ? juce::Font::bold : 0) | ((face & 2) ? juce::Font::italic : 0)));
}

// Replays the stored errors in the order they came, so that a view opened after codebox_seterror
// shows the same annotations as the views that were there.
void add_errors_to(t_codebox *x, CodeBoxComponent &c)
{
    for (t_atom_long i = 0; i < linklist_getsize(x->errors); ++i)
        annotation_component_add_annotation_to_editor(&c.getTextEditor().getAnnotationComponent(),
                                                      static_cast<t_dictionary *>(linklist_getindex(x->errors, i)));
}

void codebox_newpatcherview(t_codebox *x, t_object *view)
{
    // Attaching to the view is what brings its attribute changes, such as "locked" and "rect", to
    // codebox_notify. codebox_freepatcherview undoes it.
    object_attach_byptr(x, view);
    auto *c = new CodeBoxComponent(x);
    // The safe pointer is taken before the component is handed over. If the view deletes the
    // component during that call, the pointer reads null and the steps after it are skipped.
    juce::Component::SafePointer<CodeBoxComponent> kept(c);
    x->views->set(view, kept);
    c->setVisible(true);
    c->setMargin(x->margin);
    // setMargin just stores the number, so the layout has to be asked for.
    c->resized();
    c->setInSidebar(x->insidebar != 0);
    // Sets the starting state; later changes of the view's lock arrive through codebox_notify and
    // apply_lock.
    c->getTextEditor().getCodeEditor().setReadOnly(x->insidebar || object_attr_getlong(view, gensym("locked")));
    // The view's box component owns it from here.
    object_method(view, gensym("setcontainedcomponent"), x, c);
    if (CodeBoxComponent *shown = kept.getComponent()) {
        apply_font(x);
        add_errors_to(x, *shown);
    }
}

// Brings x->code, the copy that is saved, up to the document's text. With no live component the
// stored code stays as it is.
void codebox_updatecode(t_codebox *x)
{
    if (first_component(x))
        set_code(x, x->document->getAllContent());
}

void codebox_freepatcherview(t_codebox *x, t_object *view)
{
    x->views->remove(view);
    object_detach_byptr(x, view);
    codebox_updatecode(x);
}

// Registered for "patcherview_vis" and "patcherview_invis", so the box answers both messages
// without doing anything.
void codebox_nothing(t_codebox *, t_object *) {}

// Fetches the text from the document first, so that typing in an open editor is saved too. The key
// "code" is the one codebox_new reads back. When x->code is null no key is written, and the box
// loads with empty text.
void codebox_jsave(t_codebox *x, t_dictionary *d)
{
    codebox_updatecode(x);
    if (x->code && d)
        dictionary_appendstring(d, gensym("code"), x->code);
}

// The target does the compiling; the box just passes the message on. The target is null in a new
// box, and the message then does nothing.
void codebox_compile(t_codebox *x)
{
    if (x->target)
        object_method(x->target, gensym("compile"));
}

// Takes a string object; null, or a string without text, empties the box. Both the stored code and
// the shared document are replaced, so every view shows the new text. Replacing the content goes
// through the document's undo history, unlike the first load in codebox_new, which clears it.
void codebox_setcode(t_codebox *x, t_object *string)
{
    const char *text = string ? string_getptr(reinterpret_cast<t_string *>(string)) : nullptr;
    set_code(x, juce::String::fromUTF8(text ? text : ""));
    x->document->replaceAllContent(code_of(x));
}

/* Sent as a mouse message: the point comes by value. */
long codebox_wantsunlockedinteraction(t_codebox *x, t_object *view, t_pt point, long)
{
    // The top and bottom 16 units and the side margins stay with the box, for selecting and
    // dragging. With a box of 200 by 200 and a margin of 4, the code takes points with y from 16
    // up to but not including 184, and x strictly between 4 and 196. If the box has no rectangle
    // in this view the answer is 0.
    t_rect r;
    if (jbox_get_rect_for_view(&x->box.b_ob, view, &r) != 0)
        return 0;
    return point.y >= 16 && point.y < r.height - 16 && point.x > x->margin && point.x < r.width - x->margin;
}

long codebox_continuousfocus(t_codebox *)
{
    return 1;
}

// One handler serves seven commands and tells them apart by the name of the message, so a name
// registered in add_methods needs its branch here. "bclear" deletes the selection; with none it
// would delete the character after the caret, which is why codebox_menuitem_enable offers it only
// with a selection.
void codebox_edit(t_codebox *x, t_symbol *s)
{
    JedCodeEditorComponent *code = first_editor(x);
    if (!code)
        return;
    const std::string name = s->s_name;
    if (name == "bcut")
        code->cutToClipboard();
    else if (name == "bcopy")
        code->copyToClipboard();
    else if (name == "bpaste")
        code->pasteFromClipboard();
    else if (name == "selectall")
        code->selectAll();
    else if (name == "bclear")
        code->deleteForwards(false);
    else if (name == "bundo")
        code->undo();
    else if (name == "bredo")
        code->redo();
}

long codebox_menuitem_enable(t_codebox *x, t_symbol *s)
{
    JedCodeEditorComponent *code = first_editor(x);
    if (!code || !s)
        return 0;
    const std::string name = s->s_name;
    // Undo and redo ask the shared document, so an edit made in any view counts. The selection
    // commands below depend on the first view's editor alone. An unlisted command is answered with
    // 0.
    if (name == "bundo")
        return x->document->getUndoManager().canUndo();
    if (name == "bredo")
        return x->document->getUndoManager().canRedo();
    if (name == "bpaste")
        return (reinterpret_cast<t_ptr_int>(jclipboard_datatypes()) & 1) != 0;
    if (name == "bcopy" || name == "bcut" || name == "bclear")
        return code->isHighlightActive();
    if (name == "selectall")
        return x->document->getNumCharacters() > 0;
    return 0;
}

/* "paste": into the component given, when it is one of this box's views,
   else into the first view's. */
void codebox_paste(t_codebox *x, t_symbol *, long argc, t_atom *argv)
{
    // The object is compared with the editors of this box and not used by itself. Anything else,
    // including an argument that is not an object, leaves the target null and leads to the first
    // view's editor.
    auto *given = argc > 0 && argv && atom_gettype(argv) == ATOMTYPE_OBJ ? atom_getobj(argv) : nullptr;
    JedCodeEditorComponent *target = nullptr;
    each_component(x, [&](CodeBoxComponent &c) {
        if (&c.getTextEditor().getCodeEditor() == given)
            target = &c.getTextEditor().getCodeEditor();
    });
    if (!target)
        target = first_editor(x);
    if (target)
        target->handlePaste();
}

t_kernel_err codebox_seterror(t_codebox *x, t_symbol *, long argc, t_atom *argv, t_atom *)
{
    // Both failures answer -1 and leave the list and the views untouched: a missing or wrongly
    // typed argument here, an object that is not a dictionary below.
    if (argc < 1 || !argv || atom_gettype(argv) != ATOMTYPE_OBJ)
        return -1;
    auto *given = static_cast<t_dictionary *>(atom_getobj(argv));
    if (!given || !object_classname_compare(given, gensym("dictionary")))
        return -1;
    // The box keeps a clone, so the sender's dictionary remains the sender's. The clone is shown
    // in the present views and then stored for add_errors_to; with no view open it is just stored.
    t_dictionary *d = dictionary_clone(given);
    each_component(x, [d](CodeBoxComponent &c) {
        annotation_component_add_annotation_to_editor(&c.getTextEditor().getAnnotationComponent(), d);
    });
    linklist_append(x->errors, d);
    return 0;
}

t_kernel_err codebox_clearerrors(t_codebox *x, t_symbol *, long, t_atom *, t_atom *)
{
    // Takes the annotations out of the open views, then swaps the list for an empty one, so that a
    // view opened later does not bring the old errors back.
    each_component(x, [](CodeBoxComponent &c) { c.getTextEditor().getAnnotationComponent().deleteAnnotations(); });
    object_free(x->errors);
    x->errors = linklist_new();
    return 0;
}

/* Lines and columns from 0, clamped to the text; an end before the start
   gives an empty range at the start. */
t_kernel_err codebox_highlight_range(t_codebox *x, t_symbol *, long argc, t_atom *argv, t_atom *)
{
    JedCodeEditorComponent *code = first_editor(x);
    // Needs exactly four numbers, start line, start column, end line and end column, and an open
    // editor; otherwise it answers -1 and selects nothing.
    if (argc != 4 || !argv || !code)
        return -1;
    juce::CodeDocument &doc = *x->document;
    const auto at = [&doc](t_atom *line, t_atom *column) {
        const int l = juce::jlimit(0, juce::jmax(0, doc.getNumLines() - 1), static_cast<int>(atom_getlong(line)));
        // Just the lower end is limited here; the Position constructor brings a column beyond the
        // line back to the line's end.
        const int c = juce::jmax(0, static_cast<int>(atom_getlong(column)));
        return juce::CodeDocument::Position(doc, l, c);
    };
    const juce::CodeDocument::Position start = at(argv, argv + 1);
    juce::CodeDocument::Position end = at(argv + 2, argv + 3);
    if (end.getPosition() < start.getPosition())
        end = start;
    code->selectRegion(start, end);
    return 0;
}

void codebox_repaint(t_codebox *x)
{
    each_component(x, [](CodeBoxComponent &c) { c.repaint(); });
}

void codebox_clear_highlights(t_codebox *x)
{
    each_component(x, [](CodeBoxComponent &c) {
        JedCodeEditorComponent &code = c.getTextEditor().getCodeEditor();
        // Moving the caret to where it already is, without selecting, drops the selection and
        // leaves the caret and the text as they were.
        code.moveCaretTo(code.getCaretPos(), false);
    });
}

void codebox_cancopy_forview(t_codebox *x, t_object *view, long *out)
{
    if (!out)
        return;
    // A view this box does not know, or one whose component has gone, gives null here and 0 as the
    // answer.
    CodeBoxComponent *c = x->views->contains(view) ? (*x->views)[view].getComponent() : nullptr;
    *out = c && c->getTextEditor().getCodeEditor().isHighlightActive() ? 1 : 0;
}

// Unlike codebox_edit, which acts on the first view, this acts on the editor of the view named,
// and does nothing when that view has no live component.
void codebox_forview(t_codebox *x, t_object *view, bool copy)
{
    CodeBoxComponent *c = x->views->contains(view) ? (*x->views)[view].getComponent() : nullptr;
    if (!c)
        return;
    if (copy)
        c->getTextEditor().getCodeEditor().copyToClipboard();
    else
        c->getTextEditor().getCodeEditor().selectAll();
}

/* The wheel over the code scrolls that view's editor; the guard keeps an
   editor that hands the wheel back from coming round again. */
void codebox_mousewheeldirect(t_codebox *x, t_object *view, const juce::MouseEvent *e,
                              const juce::MouseWheelDetails *wheel)
{
    CodeBoxComponent *c = x->views->contains(view) ? (*x->views)[view].getComponent() : nullptr;
    if (!c || !e || !wheel || x->wheelguard)
        return;
    // The flag is up just for the length of the call below. A wheel message that comes back during
    // it meets the test above and returns. The flag belongs to the box, so it holds for its other
    // views as well.
    x->wheelguard = 1;
    JedCodeEditorComponent &code = c->getTextEditor().getCodeEditor();
    // The event's position is converted into the editor's own coordinates first.
    code.mouseWheelMove(e->getEventRelativeTo(&code), *wheel);
    x->wheelguard = 0;
}

void codebox_copy_forview(t_codebox *x, t_object *view)
{
    codebox_forview(x, view, true);
}

void codebox_selectall_forview(t_codebox *x, t_object *view)
{
    codebox_forview(x, view, false);
}

// Hears both from the views the box is attached to and about its own attributes. Whatever is
// handled here, the message is passed on to jbox_notify at the end, and its answer is returned.
t_atom_long codebox_notify(t_codebox *x, t_symbol *s, t_symbol *msg, void *sender, void *data)
{
    if (msg == gensym("attr_modified") && data) {
        t_symbol *name = static_cast<t_symbol *>(object_method(data, gensym("getname")));
        auto *view = static_cast<t_object *>(sender);
        // The sender may be something other than a view. It serves as a key for the lookup and is
        // used as a view only once the map is found to hold it.
        if (name == gensym("locked") && x->views->contains(view)) {
            if (CodeBoxComponent *c = (*x->views)[view].getComponent())
                apply_lock(x, view, *c);
        } else if (name == gensym("rect") && x->drawermode && x->views->contains(view)) {
            t_rect r;
            // Fills the whole rectangle from its first member on, which relies on t_rect being
            // four doubles in a row: x, y, width and height. In drawer mode the box covers its
            // view, so a view at 100, 50 of 400 by 300 gives a box at 0, 0 of 400 by 300.
            if (object_attr_getdouble_array(view, gensym("rect"), 4, &r.x) == 4) {
                r.x = r.y = 0;
                jbox_set_rect_for_view(&x->box.b_ob, view, &r);
            }
        } else if (name == gensym("textcolor")) {
            // The editor keeps its own text colour, so a change of the attribute has to be copied
            // to it, as floats.
            if (JedCodeEditorComponent *code = first_editor(x))
                code->setColour(juce::CodeEditorComponent::defaultTextColourId,
                                juce::Colour::fromFloatRGBA(static_cast<float>(x->textcolor[0]),
                                                            static_cast<float>(x->textcolor[1]),
                                                            static_cast<float>(x->textcolor[2]),
                                                            static_cast<float>(x->textcolor[3])));
        } else if (name == gensym("fontname") || name == gensym("fontsize") || name == gensym("fontface")) {
            apply_font(x);
        }
    }
    return jbox_notify(&x->box, s, msg, sender, data);
}

// Needed in place of plain storing because each component holds its own copy of the margin. An
// unchanged value returns early and spares the views a new layout.
t_kernel_err margin_set(t_codebox *x, t_object *, long argc, t_atom *argv)
{
    if (argc < 1 || !argv)
        return 0;
    const auto m = static_cast<int32_t>(atom_getlong(argv));
    if (m == x->margin)
        return 0;
    x->margin = m;
    each_component(x, [m](CodeBoxComponent &c) {
        c.setMargin(m);
        c.resized();
    });
    return 0;
}

t_kernel_err insidebar_set(t_codebox *x, t_object *, long argc, t_atom *argv)
{
    if (argc < 1 || !argv)
        return 0;
    // Any value but zero is stored as 1, so the comparison below sees 5 and 1 as the same state.
    const long on = atom_getlong(argv) ? 1 : 0;
    if (on == x->insidebar)
        return 0;
    x->insidebar = on;
    each_component(x, [on](CodeBoxComponent &c) { c.setInSidebar(on != 0); });
    return 0;
}

/* The document's edits set the box's dirty flag. */
void *codebox_new(t_symbol *, long argc, t_atom *argv)
{
    // A box is built from a dictionary alone; without one, creation fails and nothing has been
    // allocated yet.
    t_dictionary *d = object_dictionaryarg(argc, argv);
    if (!d)
        return nullptr;
    auto *x = static_cast<t_codebox *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    // The map and the document are plain pointers in the record, owned by the box and deleted in
    // codebox_free.
    x->views = new juce::HashMap<t_object *, juce::Component::SafePointer<CodeBoxComponent>>();
    x->document = new juce::CodeDocument();
    x->document->setNewLineCharacters("\n");
    // Must be null before the first set_code, which frees the old pointer. The fields here are set
    // before the attributes are read, as margin_set and insidebar_set compare with the present
    // value and walk the views.
    x->code = nullptr;
    x->target = nullptr;
    x->errors = nullptr;
    x->syntax = gensym(".js");
    x->margin = 4;
    x->insidebar = 0;
    x->dirty = x->drawermode = x->wheelguard = 0;
    x->fontpanel_isfixedwidth = 1;
    // A new box's colours; saved ones win below.
    const double grey[4] = {0.49019607843137, 0.49803921568627, 0.51764705882353, 1.0};
    const double black[4] = {0.0, 0.0, 0.0, 1.0};
    std::memcpy(x->bgcolor, grey, sizeof grey);
    std::memcpy(x->textcolor, black, sizeof black);
    if (jbox_new(&x->box, 67, argc, argv) != KERNEL_ERR_NONE) {
        delete x->document;
        delete x->views;
        x->views = nullptr;
        x->document = nullptr;
        object_free(x);
        return nullptr;
    }
    x->box.b_firstin = &x->box.b_ob;
    // The code is not an attribute, so attr_dictionary_process does not bring it in; it is read by
    // hand from the key that codebox_jsave writes.
    const char *code = nullptr;
    if (dictionary_getstring(d, gensym("code"), &code) == 0 && code)
        set_code(x, juce::String::fromUTF8(code));
    // Set before the saved attributes are read, so that a saved font name replaces this one. In
    // the other order the default would overwrite the saved name.
    object_attr_setsym(x, gensym("fontname"), default_code_font());
    attr_dictionary_process(x, d);
    x->document->replaceAllContent(code_of(x));
    // Loading the text is itself an undoable edit. Without this step the first Undo in a fresh box
    // would take the loaded code away. The save point then marks the loaded text as unmodified.
    x->document->clearUndoHistory();
    x->document->setSavePoint();
    jbox_ready(&x->box);
    x->errors = linklist_new();
    return x;
}

void codebox_free(t_codebox *x)
{
    bool shown = false;
    // The views own the components, so some may outlive the box. Each is told to forget it before
    // the record goes, and "shown" records that at least one is left.
    each_component(x, [&shown](CodeBoxComponent &c) {
        c.forgetBox();
        shown = true;
    });
    sysmem_freeptr(x->code);
    // Deletes the map and its safe pointers; the components themselves are left to their views.
    delete x->views;
    jbox_free(&x->box);
    object_free(x->errors);
    // A component still shown by a view holds an editor of this document:
    // then it goes after the view has let the component go.
    if (!shown || !juce::MessageManager::getInstanceWithoutCreating())
        delete x->document;
    else
        juce::MessageManager::callAsync([doc = x->document] { delete doc; });
}

// The first group takes native arguments, such as views, events and string objects, so a sender
// must match the signature of the function exactly. The commands after it take no arguments, or a
// counted list of atoms; the last three also get an atom for a result.
void add_methods(t_class *c)
{
    const struct {
        method fn;
        const char *name;
    } raw[] = {
        {as_method(codebox_notify), "notify"},
        {as_method(codebox_newpatcherview), "newpatcherview"},
        {as_method(codebox_freepatcherview), "freepatcherview"},
        {as_method(codebox_nothing), "patcherview_vis"},
        {as_method(codebox_nothing), "patcherview_invis"},
        {as_method(codebox_mousewheeldirect), "mousewheeldirect"},
        {as_method(codebox_cancopy_forview), "cancopy_forview"},
        {as_method(codebox_copy_forview), "copy_forview"},
        {as_method(codebox_selectall_forview), "selectall_forview"},
        {as_method(codebox_updatecode), "updatecode"},
        {as_method(codebox_jsave), "jsave"},
        {as_method(codebox_wantsunlockedinteraction), "wantsunlockedinteraction"},
        {as_method(codebox_continuousfocus), "unlockedinteraction_continuousfocus"},
        {as_method(codebox_compile), "compile"},
        {as_method(codebox_setcode), "setcode"},
        {as_method(codebox_menuitem_enable), "menuitem_enable"},
        {as_method(codebox_repaint), "repaint"},
        {as_method(codebox_clear_highlights), "clear_highlights"},
    };
    for (const auto &m : raw)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
    // These names must stay in step with the branches of codebox_edit, which receives the name as
    // its symbol.
    for (const char *name : {"bcut", "bcopy", "bpaste", "selectall", "bclear", "bundo", "bredo"})
        class_addmethod(c, as_method(codebox_edit), name, 0);
    class_addmethod(c, as_method(codebox_paste), "paste", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(codebox_seterror), "seterror", ATOMTYPE_GIMMEBACK, 0);
    class_addmethod(c, as_method(codebox_clearerrors), "clearerrors", ATOMTYPE_GIMMEBACK, 0);
    class_addmethod(c, as_method(codebox_highlight_range), "highlight_range", ATOMTYPE_GIMMEBACK, 0);
}

// Describes a field of t_codebox by its offset, so the type name given must agree with the field.
// With a null set function, no code here runs when the value is set, though codebox_notify may
// still hear of the change.
void add_attr(t_class *c, const char *name, const char *type, long offset, method set)
{
    class_addattr(c, attr_offset_new(name, gensym(type), 0, nullptr, set, offset));
}

void add_colour(t_class *c, const char *name, const char *label, const char *preview, long offset)
{
    // Four doubles in a row, matching the arrays that codebox_new fills with red, green, blue and
    // alpha.
    class_addattr(c, attr_offset_array_new(name, gensym("float64"), 4, 0, nullptr, nullptr, 0, offset));
    for (const auto &[key, type, value] : {std::tuple<const char *, const char *, const char *>{"paint", "long", "1"},
                                           {"save", "long", "1"},
                                           {"style", "symbol", "rgba"},
                                           {"preview", "symbol", preview},
                                           {"category", "symbol", "Color"}})
        class_attr_addattr_parse(c, name, key, gensym(type), 0, value);
    // The label contains a space, as in "Text Color", and is passed as one symbol.
    class_attr_addattr_format(c, name, "label", gensym("symbol"), 0, "s", gensym(label));
}

void add_attributes(t_class *c)
{
    // This attribute is not added here, so jbox_initclass has to run before this function.
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 200. 200.");
    add_attr(c, "syntax", "symbol", offsetof(t_codebox, syntax), nullptr);
    // The defaults for syntax and margin, and the grey given for bgcolor, repeat the values
    // codebox_new sets. A change to one belongs in both places.
    class_attr_addattr_parse(c, "syntax", "default", gensym("symbol"), 0, ".js");
    add_attr(c, "margin", "long", offsetof(t_codebox, margin), as_method(margin_set));
    class_attr_addattr_parse(c, "margin", "default", gensym("long"), 0, "4");
    add_attr(c, "dirty", "char", offsetof(t_codebox, dirty), nullptr);
    add_attr(c, "insidebar", "long", offsetof(t_codebox, insidebar), as_method(insidebar_set));
    add_attr(c, "drawermode", "char", offsetof(t_codebox, drawermode), nullptr);
    class_attr_addattr_parse(c, "drawermode", "invisible", gensym("long"), 0, "1");
    add_colour(c, "textcolor", "Text Color", "text_letter", offsetof(t_codebox, textcolor));
    add_colour(c, "bgcolor", "Background Color", "rect_fill", offsetof(t_codebox, bgcolor));
    class_attr_addattr_parse(c, "bgcolor", "legacydefault", gensym("atom"), 0,
                             "0.49019607843137 0.49803921568627 0.51764705882353 1.");
    add_attr(c, "fontpanel_isfixedwidth", "char", offsetof(t_codebox, fontpanel_isfixedwidth), nullptr);
    class_attr_addattr_parse(c, "fontpanel_isfixedwidth", "invisible", gensym("long"), 0, "1");
}

} // namespace

} // namespace vyl::editor::code

using namespace vyl::editor::code;

// Registers the class once; later calls return at the guard. The common box attributes come first,
// then the methods and attributes of this class, then the registration, and s_class is set last,
// when the class is complete.
void codebox_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("codebox", as_method(codebox_new), as_method(codebox_free), sizeof(t_codebox), nullptr,
                           ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, 0x40000);
    add_methods(c);
    add_attributes(c);
    class_register(gensym("box"), c);
    s_class = c;
}
