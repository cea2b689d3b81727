/*
 * The toolbar control "toolbarsearchbar": a search field in a window's
 * toolbar.  Typing filters the window's content when the window's owner
 * offers a search ("performsearch" with the field's text as UTF-8);
 * Return runs that search or, in a window without one, opens the file
 * browser on a search for the text.  Sidebars put text into it from
 * outside ("setsearchtext").  The field follows the interface colours
 * through a linked colour attribute that keeps nothing.
 */
#include <cstring>
#include <string>

#include "../frame/clearable_text_editor.h"
#include "../frame/patcher_frame_component.h"
#include "../frame/patcher_toolbar_component.h"
#include "patcher_toolbar_item_component.h"
#include "toolbar_control_component.h"
#include "vyl/attribute.h"
#include "vyl/charset_convert.h"
#include "vyl/class.h"
#include "vyl/registration.h"
#include "vyl/internal/types.h"
#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/native_call.h"
#include "vyl/atom.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/toolbar_controls.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/post.h"
#include "vyl/symbol.h"

namespace vyl::editor {

namespace {

// The base has to stay the first member: searchbar_new casts the control that toolbarcontrol_alloc
// returns straight to this struct, and the methods reach the item, the control and the component
// through it.
struct t_toolbarsearchbar {
    t_toolbarcontrol base;
    void *obex;           /* holds the colour link */
    double dummycolor[4]; /* links the object to the interface colours */
};

// Tested by toolbarsearchbar_initclass to make registration happen once, and read by
// searchbar_new, so the class must be registered before an instance is made.
t_class *s_searchbar_class = nullptr;

/* The file browser, opened on a place. */
void open_unibrowser(t_symbol *where)
{
    // The browser's class is looked up by name at the time of the search, so a program without it
    // gets a posted message instead of a failed object creation.
    if (!class_findbyname(gensym("nobox"), gensym("unibrowser"))) {
        post("toolbarsearchbar: no file browser to search in");
        return;
    }
    t_atom arg;
    atom_setsym(&arg, where);
    object_new_typed(gensym("nobox"), gensym("unibrowser"), 1, &arg);
}

// Kept as a pointer so that toolbarsearchbar_setbrowseropener can put another function in its
// place; searchbar_performsearch calls it without a null test, so it must never be null.
void (*s_open_browser)(t_symbol *where) = open_unibrowser;

/* The on-the-fly search: the object in the attribute "owner" of the
   frame's view, and its "performsearch"; nulls without either. */
void wants_live_search(t_toolbarsearchbar *x, t_object **target, method *m)
{
    *target = nullptr;
    *m = nullptr;
    // Each link from item to toolbar, frame and view may be absent, for instance while the item
    // sits in no toolbar, and the first null passes down the chain and leaves the target null.
    PatcherToolbarComponent *toolbar = x->base.item ? x->base.item->getPatcherToolbar() : nullptr;
    PatcherFrameComponent *frame = toolbar ? toolbar->getFrame() : nullptr;
    t_object *view = frame ? frame->getPatcherview() : nullptr;
    *target = view ? object_attr_getobj(view, gensym("owner")) : nullptr;
    if (*target)
        *m = zgetfn(*target, gensym("performsearch"));
}

// Message form of wants_live_search. The search goes into locals first because that function
// writes through both pointers unconditionally, while a caller here may pass null for either one.
void searchbar_wantslivesearch(t_toolbarsearchbar *x, t_object **target, method *m)
{
    t_object *t = nullptr;
    method found = nullptr;
    wants_live_search(x, &t, &found);
    if (target)
        *target = t;
    if (m)
        *m = found;
}

/* The text percent-encoded into at most 511 bytes: a longer text is cut
   before the first character whose encoding would not fit. */
std::string encoded_search(const char *text)
{
    constexpr size_t room = 511;
    std::string out;
    for (const char *p = text; *p;) {
        size_t length = 1;
        // In UTF-8 the bytes after a character's first have the form 10xxxxxx, so the loop takes
        // them in: for the bytes C3 A9 length becomes 2. The test of p[length] stops it at the
        // terminator.
        while (p[length] && (static_cast<unsigned char>(p[length]) & 0xC0) == 0x80)
            ++length;
        const std::string character(p, length);
        // Holds 36 characters and the terminator; a four-byte character written as %XX triples
        // needs 12.
        char piece[3 * 4 * 3 + 1] = "";
        // More than four bytes cannot be one UTF-8 character, so a stray run of continuation bytes
        // ends the loop before it could overfill piece. A failed conversion ends it too, and what
        // was encoded so far is still returned.
        if (length > 4 || charset_urlencode(character.c_str(), piece) != 0)
            break;
        // Testing the whole piece keeps an escape sequence from being cut in half: with 505 bytes
        // in out a piece of 6 still fits and makes 511, with 506 it is dropped along with the rest
        // of the text.
        if (out.size() + std::strlen(piece) > room)
            break;
        out += piece;
        p += length;
    }
    return out;
}

// Reached through the "performsearch" message, which the component sends on typing and on Return.
// The target is looked up anew each time, so a changed view or owner takes effect at the next
// search.
void searchbar_performsearch(t_toolbarsearchbar *x, const char *text)
{
    if (!text)
        text = "";
    t_object *target = nullptr;
    method m = nullptr;
    wants_live_search(x, &target, &m);
    if (target && m) {
        // The owner gets the text as it was typed; only the browser's place is percent-encoded.
        // call_as gives the untyped method pointer its real signature, a target and a C string,
        // returning nothing.
        vyl::native::call_as<void>(m, target, text);
        return;
    }
    // The prefix is added after the cut, so the symbol can reach 8 + 511 = 519 bytes.
    s_open_browser(gensym(("#search/" + encoded_search(text)).c_str()));
}

// Joins the visible field to the control object. Editor events end in performSearch, which sends
// messages to the owner object rather than calling the search functions directly; text and colour
// changes from outside come in through insertText and updateColors.
class ToolbarSearchBarComponent : public ToolbarControlComponent,
                                  public juce::TextEditor::Listener,
                                  public ClearableTextEditorListener {
public:
    ToolbarSearchBarComponent(PatcherToolbarItemComponent *i, t_object *o, t_jcontrol *c)
        : ToolbarControlComponent(i, o, c), field(std::make_unique<ClearableTextEditor>(true))
    {
        updateColors();
        field->setHasClearButton(true);
        field->setHasMagnifyingGlass(true);
        addAndMakeVisible(*field);
        // Text changes and Return are reported by the inner editor, so the listener goes there and
        // not on the surrounding field.
        field->getEditor()->addListener(this);
        field->addClearableTextEditorListener(this);
        // The true includes the field's child components. Without it clicks would end in the
        // editor and mouseDown could not pass them to checkEditClick.
        field->addMouseListener(this, true);
        if (c && c->extra && c->extra != gensym(""))
            field->setEmptyText(juce::String::fromUTF8(c->extra->s_name));
    }
    ~ToolbarSearchBarComponent() override
    {
        // The destructor's body runs before the field member is destroyed, so the editor still
        // exists when this object withdraws from it.
        field->getEditor()->removeListener(this);
        field->removeMouseListener(this);
    }

    // Looks the named colours up afresh on each call and stores none here, so calling it again is
    // enough to follow a change. It runs on construction, on enabling or disabling, and from the
    // attribute setter searchbar_dummycolor.
    void updateColors()
    {
        const juce::Colour text = jcolor_named("toolbar_searchbar_text");
        field->setBackgroundColour(jcolor_named("toolbar_searchbar_background"));
        field->setTextColour(text);
        field->setHighlightBackgroundColour(jcolor_named("toolbar_searchbar_hilite"));
        field->setEmptyTextColour(jcolor_named("toolbar_searchbar_emptytext"));
        field->setMagnifyingGlassColour(text);
        repaint();
    }
    /* As typing would: at the caret, over any selection. */
    void insertText(const char *text)
    {
        field->getEditor()->insertTextAtCaret(juce::String::fromUTF8(text));
    }
    ClearableTextEditor &getField() { return *field; }

    void enablementChanged() override { updateColors(); }
    void mouseDown(const juce::MouseEvent &e) override { checkEditClick(e); }
    // The field keeps a height of 22 and is centred: in a toolbar 30 high it starts at 15 - 11 = 4
    // and ends at 26.
    void resized() override { field->setBounds(0, getHeight() / 2 - 11, getWidth(), 22); }

    void textEditorTextChanged(juce::TextEditor &) override { performSearch(true); }
    void textEditorReturnKeyPressed(juce::TextEditor &) override { performSearch(false); }
    // Escape shares the focus-lost handler, which is empty, so here neither event starts a search
    // or alters the text.
    void textEditorEscapeKeyPressed(juce::TextEditor &e) override { textEditorFocusLost(e); }
    void textEditorFocusLost(juce::TextEditor &) override {}

private:
    // Typing searches only if the owner object reports a target; otherwise keystrokes are ignored
    // and the text waits for Return, which skips that question.
    void performSearch(bool typing)
    {
        if (typing) {
            t_object *target = nullptr;
            method m = nullptr;
            object_method(owner, gensym("wantslivesearch"), &target, &m);
            if (!target)
                return;
        }
        // The UTF-8 pointer belongs to a temporary string that lives until this statement ends, so
        // a receiver that wants the text later has to copy it.
        object_method(owner, gensym("performsearch"), field->getEditor()->getText().toRawUTF8());
    }

    std::unique_ptr<ClearableTextEditor> field;
};

// The cast is unchecked and relies on searchbar_createcomponent having stored the component;
// callers test the result for null, since messages can come before that.
ToolbarSearchBarComponent *component_of(t_toolbarsearchbar *x)
{
    return static_cast<ToolbarSearchBarComponent *>(x->base.component);
}

void *searchbar_new(PatcherToolbarItemComponent *item, t_jcontrol *control)
{
    auto *x = reinterpret_cast<t_toolbarsearchbar *>(toolbarcontrol_alloc(s_searchbar_class, item, control));
    if (!x)
        return nullptr;
    jcolor_linkcolor(&x->base.ob, gensym("toolbar_enabled_off"), gensym("dummycolor"));
    return x;
}

void searchbar_free(t_toolbarsearchbar *) {}

void searchbar_createcomponent(t_toolbarsearchbar *x, juce::Component **out)
{
    // Storing the pointer in the base is what lets later colour changes and search texts find the
    // component.
    auto *c = new ToolbarSearchBarComponent(x->base.item, &x->base.ob, x->base.control);
    x->base.component = c;
    if (out)
        *out = c;
}

// A text that arrives before the component exists is dropped, not kept for later.
void searchbar_setsearchtext(t_toolbarsearchbar *x, const char *text)
{
    if (ToolbarSearchBarComponent *c = component_of(x); c && text)
        c->insertText(text);
}

// Setter of the "dummycolor" attribute. It ignores the values it is given and has the component
// read its named colours again; before a component exists there is nothing to do, as the
// constructor reads them itself.
t_kernel_err searchbar_dummycolor(t_toolbarsearchbar *x, t_object *, long, t_atom *)
{
    if (ToolbarSearchBarComponent *c = component_of(x))
        c->updateColors();
    return KERNEL_ERR_NONE;
}

} // namespace

} // namespace vyl::editor

void toolbarsearchbar_setbrowseropener(void (*open)(t_symbol *where))
{
    // Null brings back the built-in opener, which keeps the pointer callable.
    vyl::editor::s_open_browser = open ? open : vyl::editor::open_unibrowser;
}

void toolbarsearchbar_initclass(void)
{
    using namespace vyl::editor;
    if (s_searchbar_class)
        return;
    // The last argument is null because this control handles no notifications; its colour changes
    // arrive through the attribute below.
    t_class *c = toolbarcontrol_class("toolbarsearchbar", as_method(searchbar_new), as_method(searchbar_free), sizeof(t_toolbarsearchbar), as_method(searchbar_createcomponent), nullptr);
    // ATOMTYPE_CANT marks methods that take plain C arguments, such as a char pointer or out
    // pointers, and so cannot be called with a list of atoms.
    class_addmethod(c, as_method(searchbar_performsearch), "performsearch", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(searchbar_wantslivesearch), "wantslivesearch", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(searchbar_setsearchtext), "setsearchtext", ATOMTYPE_CANT, 0);
    class_obexoffset_set(c, static_cast<long>(offsetof(t_toolbarsearchbar, obex)));
    // Type and count must match the struct's field, four doubles. The custom setter takes the
    // place of the default one, which would store the values.
    class_addattr(c, attr_offset_array_new("dummycolor", gensym("float64"), 4, 0, nullptr,
                                           as_method(searchbar_dummycolor), 0,
                                           static_cast<long>(offsetof(t_toolbarsearchbar, dummycolor))));
    class_attr_addattr_parse(c, "dummycolor", "paint", gensym("long"), 0, "1");
    toolbarcontrol_register(c, &s_searchbar_class);
}
