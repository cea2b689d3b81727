/*
 * The box class "markup": markup text shown in each patcher view by a
 * markup component, laid out again whenever the text or a repainting
 * attribute changes.  A click on a link becomes a message: out of the
 * outlet, to a listener object, to a named receiver (an href starting
 * with ";"), or evaluated.
 */
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "vyl/internal/hypertext_component.h"
#include "vyl/internal/markup_box.h"

#include "vyl/atom_format.h"
#include "vyl/atombuf.h"
#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/attr_dictionary.h"
#include "vyl/attribute.h"
#include "vyl/color_attributes.h"
#include "vyl/dictionary.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/memory.h"
#include "vyl/outlet.h"
#include "vyl/post.h"
#include "vyl/proxy.h"
#include "vyl/string_object.h"

namespace {

// Keeps markup source text and turns it into laid-out runs in the view's HypertextComponent, and
// turns clicked links into messages. Messages and attribute setters change the text or a style
// field, then go through relayout or markup_layout, which reads the text, colours, font and
// element table afresh. Without a component these calls change state alone, and
// markup_newpatcherview lays out what has gathered. Clicks come back from the component as the
// "action" message, where evaluatehref, then preservehref, then the form of the href decides the
// route.
struct t_markup {
    t_jbox box;
    MarkupComponent *component; // the view owns it once handed over
    t_outlet *outlet;
    t_atom_long border;
    std::string *text;
    t_jrgba textcolor, linkcolor, bgcolor;
    t_object *listener;
    t_symbol *listenermessage;
    t_atom_long justification;
    char linkunderline, linkbold, preservehref, noviewport, evaluatehref;
    vyl::learning::ElementTable *elements;
};

t_class *s_class = nullptr;

juce::Colour colour_of(const t_jrgba &c)
{
    return juce::Colour::fromFloatRGBA(static_cast<float>(c.red), static_cast<float>(c.green),
                                       static_cast<float>(c.blue), static_cast<float>(c.alpha));
}

/* The atoms as message text (the writer's flags), "" for none. */
std::string text_of(long argc, const t_atom *argv, long flags)
{
    // No atoms and a failed conversion both give an empty string, so callers cannot tell them
    // apart.
    if (argc <= 0 || !argv)
        return {};
    char *text = nullptr;
    long size = 0;
    if (atom_gettext(argc, argv, &size, &text, flags) != KERNEL_ERR_NONE || !text)
        return {};
    // The text is copied into a string so that the kernel's buffer can be freed here and callers
    // have nothing to release.
    std::string made(text);
    sysmem_freeptr(text);
    return made;
}

std::vector<t_atom> parsed(const std::string &text)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (text.empty() || atom_setparse(&count, &atoms, text.c_str()) != KERNEL_ERR_NONE)
        return {};
    // The atoms are copied out before their array is freed. A null array gives an empty vector,
    // which callers treat as nothing to send.
    std::vector<t_atom> out(atoms, atoms + (atoms ? count : 0));
    sysmem_freeptr(atoms);
    return out;
}

void markup_layout(t_markup *x)
{
    // Empty text leaves the view untouched here; relayout is the one that clears it.
    if (!x->component || x->text->empty())
        return;
    HypertextComponent *view = x->component->getLayout();
    // The Layout lives for this call alone. It gets the view, the justification, the font and the
    // link style before initparsing hands it the text and the element table.
    vyl::learning::Layout layout;
    layout.setcomponent(view);
    x->component->setBackgroundColor(colour_of(x->bgcolor));
    layout.setjustification(x->justification);
    // The font size is cut to a whole number: 12.5 is laid out as 12.
    layout.setinitialfont(jbox_get_fontname(&x->box.b_ob), static_cast<long>(jbox_get_fontsize(&x->box.b_ob)),
                          &x->textcolor);
    layout.setlinkstyle(x->linkbold, x->linkunderline, &x->linkcolor);
    layout.initparsing(x->text->c_str(), x->elements);
    const long ok = layout.parse();
    // Done after a failed parse too, so the view is sized to whatever it holds by then; the redraw
    // is kept for success, and a failure is reported with its line and text.
    x->component->resized();
    if (ok) {
        jbox_redraw(&x->box);
        return;
    }
    object_error(&x->box.b_ob, "parsing error at line %ld: %s", layout.errorLine(), layout.errorText().c_str());
    post("text: %s", layout.wrappedText().c_str());
}

/* An empty text empties the view too. */
void relayout(t_markup *x)
{
    // markup_layout returns at once on empty text, so without this step the old text would stay on
    // screen.
    if (x->component && x->text->empty()) {
        x->component->getLayout()->clear();
        x->component->resized();
        jbox_redraw(&x->box);
    }
    markup_layout(x);
}

void markup_set(t_markup *x, t_symbol *, long argc, t_atom *argv)
{
    *x->text = text_of(argc, argv, 0);
    relayout(x);
}

// Joins with one space: "foo" followed by the atoms bar and 2 becomes "foo bar 2". It does not
// touch the view, which lets markup_appendset build a text in several steps.
void append_text(t_markup *x, long argc, t_atom *argv)
{
    if (argc <= 0)
        return;
    *x->text += " " + text_of(argc, argv, ATOM_GETTEXT_RAW_SYMBOLS);
}

void markup_append(t_markup *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc <= 0)
        return;
    append_text(x, argc, argv);
    relayout(x);
}

// Leaves the view showing the earlier text until something lays it out again, such as a bang or an
// append. Many pieces can thus be added at the cost of one layout.
void markup_appendset(t_markup *x, t_symbol *, long argc, t_atom *argv)
{
    append_text(x, argc, argv);
}

void markup_prepend2(t_markup *x, const char *text)
{
    // Copied first, because the next statement overwrites the text that has to follow the new one:
    // "b" with "a" prepended becomes "a b".
    const std::string old = *x->text;
    *x->text = text ? text : "";
    if (!old.empty())
        *x->text += " " + old;
    relayout(x);
}

void markup_prepend(t_markup *x, t_symbol *, long argc, t_atom *argv)
{
    const std::string text = text_of(argc, argv, ATOM_GETTEXT_RAW_SYMBOLS);
    // Goes through the "prepend2" message, which takes a C string instead of atoms. The local
    // string keeps the pointer valid until the call returns.
    object_method(x, gensym("prepend2"), text.c_str());
}

void markup_bang(t_markup *x)
{
    relayout(x);
}

// Takes a tag, a symbol, three numbers, then an optional underline flag and an optional colour
// string. The entry is used from the next layout on, as nothing is laid out here; defining a tag
// again replaces its entry.
void markup_define_element(t_markup *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 5) {
        object_error(&x->box.b_ob, "not enough arguments for define_element");
        return;
    }
    t_symbol *tag = atom_getsym(argv);
    if (!tag || !tag->s_name[0])
        return;
    // Stays fully transparent black unless a seventh argument is a symbol holding a colour.
    t_jrgba colour = {0, 0, 0, 0};
    if (argc > 6 && atom_gettype(argv + 6) == ATOMTYPE_SYM)
        layout_hexcolorstring2jrgba(atom_getsym(argv + 6)->s_name, &colour);
    // Five arguments leave the underline flag out: no underline.
    const long underline = argc > 5 ? atom_getlong(argv + 5) : 0;
    // Keys are stored in lower case, so "Note" and "note" are one element; markup_undefine_element
    // lowers its tag in the same way.
    const std::string key = vyl::learning::cut_text(tag->s_name, 511);
    (*x->elements)[juce::String(key).toLowerCase().toStdString()] =
        vyl::learning::element_new(tag, atom_getsym(argv + 1), atom_getlong(argv + 2), atom_getlong(argv + 3),
                                   underline, atom_getlong(argv + 4), &colour);
}

void markup_undefine_element(t_markup *x, t_symbol *tag)
{
    if (tag)
        x->elements->erase(juce::String(tag->s_name).toLowerCase().toStdString());
}

char *markup_escapedtext(t_markup *, const char *text)
{
    return markup_escapedtext_util(text);
}

// object_method passes its arguments as pointers, so the count is widened to t_atom_long and
// carried in one; the listener gets the count and then the atoms.
void send_to_listener(t_markup *x, long count, t_atom *atoms)
{
    object_method(x->listener, x->listenermessage, reinterpret_cast<void *>(static_cast<t_atom_long>(count)), atoms);
}

// The flags are tried in order: evaluatehref wins over preservehref, and the href is split into
// atoms for a receiver, the listener or the outlet when neither is set.
void markup_action(t_markup *x, const char *href)
{
    const std::string h = href ? href : "";
    if (x->evaluatehref) {
        std::vector<t_atom> atoms = parsed(h);
        // The message to evaluate is the third atom, so a shorter href does nothing.
        if (atoms.size() < 3)
            return;
        // A symbol is parsed once more, since it may hold a whole message: the symbol "foo 1 2"
        // becomes the atoms foo, 1 and 2. A number is first turned into text.
        const char *third = atom_gettype(&atoms[2]) == ATOMTYPE_SYM ? atom_getsym(&atoms[2])->s_name : nullptr;
        std::vector<t_atom> message = parsed(third ? third : text_of(1, &atoms[2], 0));
        if (message.empty())
            return;
        if (t_atombuf *buf = atombuf_new(static_cast<long>(message.size()), message.data())) {
            atombuf_eval(buf, 0, nullptr, nullptr);
            atombuf_free(buf);
        }
        return;
    }
    if (x->preservehref) {
        // The href goes out unsplit: as a C string to the listener, or as one symbol with no
        // arguments from the outlet. An empty href still reaches the listener but is not sent to
        // the outlet.
        if (x->listener && x->listenermessage)
            object_method(x->listener, x->listenermessage, h.c_str());
        else if (!h.empty())
            outlet_anything(x->outlet, gensym(h.c_str()), 0, nullptr);
        return;
    }
    std::vector<t_atom> atoms = parsed(h);
    if (atoms.empty())
        return;
    // The atoms are the semicolon, the receiver's name, the message name and its arguments. "; foo
    // bar 1 2" has five atoms, so foo gets bar with 5 - 3 = 2 arguments. With fewer than three
    // atoms the href is handled as an ordinary one below.
    if (atoms[0].a_type == ATOMTYPE_SEMI && atoms.size() >= 3) {
        t_symbol *name = atom_getsym(&atoms[1]);
        t_object *bound = name ? name->s_thing : nullptr;
        // If the name has no valid object bound to it, or the message name is not a symbol, the
        // click ends here and does not fall back to the listener or outlet.
        if (bound && !object_isnogood(bound) && atom_gettype(&atoms[2]) == ATOMTYPE_SYM)
            typedmess(bound, atom_getsym(&atoms[2]), static_cast<short>(atoms.size() - 3), atoms.data() + 3);
        return;
    }
    if (x->listener && x->listenermessage)
        send_to_listener(x, static_cast<long>(atoms.size()), atoms.data());
    else
        outlet_atoms(x->outlet, static_cast<short>(atoms.size()), atoms.data());
}

// Answers for "text" alone and leaves both results untouched for other names. The caller gets its
// own sysmem copy: for "foo" the length is 3 and four bytes are copied, the terminator included.
void markup_getattrtext(t_markup *x, t_symbol *name, long *length, char **text)
{
    if (!length || !text || name != gensym("text"))
        return;
    *length = static_cast<long>(x->text->size());
    *text = sysmem_newptr(static_cast<t_ptr_size>(*length + 1));
    if (*text)
        std::memcpy(*text, x->text->c_str(), x->text->size() + 1);
}

// Writes its three runs straight into the view, so the box's stored text stays as it was.
void markup_test(t_markup *x)
{
    if (!x->component)
        return;
    HypertextComponent *view = x->component->getLayout();
    view->clear();
    const t_jrgba black = {0, 0, 0, 1};
    vyl::learning::RunFont plain{"Arial", 13, false, false, false};
    vyl::learning::RunFont bold = plain;
    bold.bold = true;
    view->appendText(std::string("foo"), plain, black);
    view->appendText(std::string("bar"), bold, black);
    view->appendText(std::string("bas"), plain, black);
    x->component->resized();
    jbox_redraw(&x->box);
}

void markup_assist(t_markup *, void *, long io, long, char *s)
{
    // The caller's buffer must hold at least 512 bytes.
    std::snprintf(s, 512, "%s", io == 1 ? "Messages to Set or Modify Text" : "Output When Link Clicked");
}

t_kernel_err markup_text_get(t_markup *x, t_object *, long *count, t_atom **atoms)
{
    return vyl::atoms::answer_object(count, atoms, string_new(x->text->c_str()));
}

// Accepts a string object, a lone symbol or a list of atoms. The object's characters are copied at
// once, and a lone symbol is taken as it stands, without the conversion text_of makes for a list.
t_kernel_err markup_text_set(t_markup *x, t_object *, long argc, t_atom *argv)
{
    std::string text;
    if (argc > 0 && argv && atom_gettype(argv) == ATOMTYPE_OBJ) {
        const char *got = static_cast<const char *>(object_method(static_cast<t_object *>(atom_getobj(argv)), gensym("getptr")));
        text = got ? got : "";
    } else if (argc == 1 && argv && atom_gettype(argv) == ATOMTYPE_SYM) {
        text = atom_getsym(argv)->s_name;
    } else {
        text = text_of(argc, argv, 0);
    }
    // An empty value keeps the stored text; the "set" message without arguments is the way to
    // empty it.
    if (!text.empty())
        *x->text = text;
    relayout(x);
    return KERNEL_ERR_NONE;
}

t_kernel_err markup_border_set(t_markup *x, t_object *, long argc, t_atom *argv)
{
    if (argc > 0 && argv)
        x->border = atom_getlong(argv);
    // The component keeps its own copy of the border, so it has to be told before the text is laid
    // out again. Without a view the stored value waits for markup_newpatcherview.
    if (x->component)
        x->component->setBorderSize(static_cast<int>(x->border));
    markup_layout(x);
    return KERNEL_ERR_NONE;
}

t_kernel_err markup_justification_set(t_markup *x, t_object *, long argc, t_atom *argv)
{
    if (argc > 0 && argv)
        x->justification = atom_getlong(argv);
    if (x->component) {
        const long j = x->justification;
        // The attribute counts as in its enumvals: 0 left, 1 center, 2 right. These become the
        // juce::Justification flags 1, 36 (4 + 32, centred both ways) and 2; other values count as
        // left.
        x->component->getLayout()->setJustification(j == 1 ? 36 : j == 2 ? 2 : 1);
    }
    return KERNEL_ERR_NONE;
}

void markup_newpatcherview(t_markup *x, t_object *view)
{
    // noviewport is read just here, so changing it affects the next view and not one already open.
    auto *component = new MarkupComponent(&x->box.b_ob, !x->noviewport);
    component->setVisible(true);
    component->setBorderSize(static_cast<int>(x->border));
    x->component = component;
    object_method(view, gensym("setcontainedcomponent"), x, component);
    // Comes last because the text may have been set, or read from the dictionary, before there was
    // a component to show it.
    markup_layout(x);
}

void markup_freepatcherview(t_markup *x, t_object *)
{
    x->component = nullptr;
}

void markup_nothing(t_markup *, t_object *) {}

t_atom_long markup_notify(t_markup *x, t_symbol *s, t_symbol *msg, void *sender, void *data)
{
    if (msg == gensym("attr_modified") && sender == x) {
        // data is the attribute that changed. "text" is passed over because its setter has already
        // laid the text out; the other attributes cause a layout when their "paint" property is
        // set.
        auto *name = static_cast<t_symbol *>(object_method(data, gensym("getname")));
        if (name && name != gensym("text") && object_attr_getlong(data, gensym("paint")))
            markup_layout(x);
    }
    return jbox_notify(&x->box, s, msg, sender, data);
}

void *markup_new(t_symbol *, long argc, t_atom *argv)
{
    t_dictionary *d = object_dictionaryarg(argc, argv);
    auto *x = d ? static_cast<t_markup *>(object_alloc(s_class)) : nullptr;
    if (!x)
        return nullptr;
    // Made before jbox_new because a failure there runs object_free and so markup_free, which uses
    // and deletes them.
    x->text = new std::string;
    x->elements = new vyl::learning::ElementTable;
    x->outlet = outlet_append(&x->box.b_ob, nullptr, nullptr);
    if (jbox_new(&x->box, 67, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    // These match the class defaults declared in add_attributes and come before the dictionary is
    // read, so that saved values win.
    x->linkunderline = 1;
    x->textcolor = {0, 0, 0, 1};
    x->linkcolor = {0, 0, 1, 1};
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

/* A component still shown belongs to its view, which deletes it. */
void markup_free(t_markup *x)
{
    // Cleared first, so that a layout asked for while jbox_free runs finds no component. The text
    // and the elements are deleted after jbox_free for the same reason: they stay readable until
    // it is done.
    x->component = nullptr;
    jbox_free(&x->box);
    delete x->text;
    delete x->elements;
}

void attr_parse(t_class *c, const char *attr, const char *key, const char *type, const char *value)
{
    class_attr_addattr_parse(c, attr, key, gensym(type), 0, value);
}

// A null label, category or style leaves that property undeclared. "paint" also matters to
// markup_notify, which lays the text out again for attributes that carry it.
void describe(t_class *c, const char *name, const char *label, const char *category, const char *style,
              bool saved, bool paints)
{
    if (label)
        attr_parse(c, name, "label", "symbol", label);
    if (category)
        attr_parse(c, name, "category", "symbol", category);
    if (style)
        attr_parse(c, name, "style", "symbol", style);
    if (saved)
        attr_parse(c, name, "save", "long", "1");
    if (paints)
        attr_parse(c, name, "paint", "long", "1");
}

void add_colour(t_class *c, const char *name, size_t offset, const char *label, const char *fallback)
{
    // Writes four float64 values at the field's offset, so t_jrgba must stay four doubles in a
    // row, in the order of the fallback text.
    class_addattr(c, attr_offset_array_new(name, gensym("float64"), 4, 0, nullptr,
                                           as_method(jgraphics_attr_setrgba), 0, static_cast<long>(offset)));
    describe(c, name, label, "Color", "rgba", true, true);
    attr_parse(c, name, "basic", "long", "1");
    attr_parse(c, name, "default", "atom", fallback);
}

// The field must be a single char, since the attribute writes to its offset directly. A null label
// drops the category and style as well; the value is saved either way.
void add_char(t_class *c, const char *name, size_t offset, const char *label, bool paints, const char *fallback)
{
    class_addattr(c, attr_offset_new(name, gensym("char"), 0, nullptr, nullptr, static_cast<long>(offset)));
    describe(c, name, label, label ? "Text" : nullptr, label ? "onoff" : nullptr, true, paints);
    attr_parse(c, name, "default", "atom", fallback);
}

void add_attributes(t_class *c)
{
    attr_parse(c, "patching_rect", "default", "atom", "0. 0. 200. 200.");
    class_addattr(c, attr_offset_new("border", gensym("long"), 0, nullptr, as_method(markup_border_set),
                                     offsetof(t_markup, border)));
    describe(c, "border", "Border Size", "Appearance", nullptr, true, true);
    class_addattr(c, attribute_new("text", gensym("atom"), 0, as_method(markup_text_get), as_method(markup_text_set)));
    describe(c, "text", "Source Text", "Text", "text_large_stringobject", true, true);
    attr_parse(c, "text", "basic", "long", "1");
    add_colour(c, "bgcolor", offsetof(t_markup, bgcolor), "Background Color", "0. 0. 0. 0.");
    add_colour(c, "textcolor", offsetof(t_markup, textcolor), "Text Color", "0. 0. 0. 1.");
    add_colour(c, "linkcolor", offsetof(t_markup, linkcolor), "Link Color", "0. 0. 1. 1.");
    // The listener and its message are not given "save" here and are kept invisible; markup_action
    // uses them when both are set.
    class_addattr(c, attr_offset_new("listener", gensym("object"), 0, nullptr, nullptr, offsetof(t_markup, listener)));
    attr_parse(c, "listener", "invisible", "long", "1");
    class_addattr(c, attr_offset_new("listenermessage", gensym("symbol"), 0, nullptr, nullptr,
                                     offsetof(t_markup, listenermessage)));
    attr_parse(c, "listenermessage", "invisible", "long", "1");
    add_char(c, "linkunderline", offsetof(t_markup, linkunderline), "Underline Links", true, "1");
    add_char(c, "linkbold", offsetof(t_markup, linkbold), "Links in Boldface", true, "0");
    add_char(c, "preservehref", offsetof(t_markup, preservehref), "Output HREFs as Symbols", false, "0");
    add_char(c, "evaluatehref", offsetof(t_markup, evaluatehref), "Evaluate HREFs as Messages", false, "0");
    class_addattr(c, attr_offset_new("justification", gensym("long"), 0, nullptr, as_method(markup_justification_set),
                                     offsetof(t_markup, justification)));
    describe(c, "justification", "Justification", "Text", "enumindex", true, true);
    attr_parse(c, "justification", "enumvals", "atom", "left center right");
    add_char(c, "noviewport", offsetof(t_markup, noviewport), nullptr, false, "0");
    attr_parse(c, "noviewport", "invisible", "long", "1");
}

} // namespace

void markup_initclass()
{
    t_class *c = class_new("markup", as_method(markup_new), as_method(markup_free), sizeof(t_markup), nullptr,
                           ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, BOXFLAG_FONTATTR);
    // Entries marked ATOMTYPE_CANT take C arguments, such as the string of "prepend2" or the href
    // of "action", and are called from code with object_method; the others can be sent as ordinary
    // messages.
    const struct {
        method fn;
        const char *name;
        short type;
    } messages[] = {
        {as_method(markup_set), "set", ATOMTYPE_GIMME},
        {as_method(markup_append), "append", ATOMTYPE_GIMME},
        {as_method(markup_appendset), "appendset", ATOMTYPE_GIMME},
        {as_method(markup_prepend), "prepend", ATOMTYPE_GIMME},
        {as_method(markup_prepend2), "prepend2", ATOMTYPE_CANT},
        {as_method(markup_bang), "bang", 0},
        {as_method(markup_define_element), "define_element", ATOMTYPE_GIMME},
        {as_method(markup_undefine_element), "undefine_element", ATOMTYPE_SYM},
        {as_method(markup_escapedtext), "escapedtext", ATOMTYPE_CANT},
        {as_method(markup_action), "action", ATOMTYPE_CANT},
        {as_method(markup_getattrtext), "getattrtext", ATOMTYPE_CANT},
        {as_method(markup_test), "__test", 0},
        {as_method(markup_assist), "assist", ATOMTYPE_CANT},
        {as_method(markup_notify), "notify", ATOMTYPE_CANT},
        {as_method(markup_newpatcherview), "newpatcherview", ATOMTYPE_CANT},
        {as_method(markup_nothing), "patcherview_vis", ATOMTYPE_CANT},
        {as_method(markup_nothing), "patcherview_invis", ATOMTYPE_CANT},
        {as_method(markup_freepatcherview), "freepatcherview", ATOMTYPE_CANT},
    };
    for (const auto &m : messages)
        class_addmethod(c, m.fn, m.name, m.type, 0);
    add_attributes(c);
    class_register(gensym("box"), c);
    s_class = c;
}
