/*
 * What the panel boxes share (panel_box.h).
 */
#include "panel_box.h"

#include "vyl/attr_attr.h"
#include "vyl/attr_dictionary.h"
#include "vyl/dictionary.h"
#include "vyl/object.h"
#include "vyl/attribute.h"
#include "vyl/color_attributes.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/symbol.h"
#include "vyl/atom_format.h"
#include "vyl/jbox_paint.h"
#include "vyl/memory.h"
#include "vyl/textfield.h"

namespace vyl::editor::panels {

namespace {

// Gives the box classes one way to be allocated, to declare attributes, to keep text and to paint.
// The add_ functions run while a class is being set up, and each adds its attribute first and then
// hangs keys such as "save" and "label" on it through attr_parse. At run time the text is kept in
// the box's text field, so the attribute "text" and the message "set" work on the same string. A
// paint method gets its context from paint_context and hands it to fill_rect or frame_rect.
void attr_parse(t_class *c, const char *attr, const char *key, const char *type, const char *value)
{
    class_attr_addattr_parse(c, attr, key, gensym(type), 0, value);
}

// Answers the whole text as one symbol, so spaces in it don't split it into several atoms.
t_kernel_err get_text(t_jbox *x, t_object *, long *count, t_atom **atoms)
{
    return vyl::atoms::answer_symbol(count, atoms, gensym(text_of_box(x).c_str()));
}

t_kernel_err set_text_attr(t_jbox *x, t_object *, long count, t_atom *atoms)
{
    set_text(x, text_of(count, atoms).c_str());
    return KERNEL_ERR_NONE;
}

void set_message(t_jbox *x, t_symbol *, long argc, t_atom *argv)
{
    set_text(x, text_of(argc, argv).c_str());
}

} // namespace

void *new_box(t_class *c, t_atom_long flags, long argc, t_atom *argv, t_outlet **outlet, void (*defaults)(void *x))
{
    // Without a dictionary among the arguments nothing is allocated and the result is null.
    t_dictionary *d = object_dictionaryarg(argc, argv);
    auto *x = d ? static_cast<t_jbox *>(object_alloc(c)) : nullptr;
    if (!x)
        return nullptr;
    if (outlet)
        *outlet = outlet_append(&x->b_ob, nullptr, nullptr);
    if (jbox_new(x, flags, argc, argv) != KERNEL_ERR_NONE) {
        // Released here, so a caller that gets null has nothing to free.
        object_free(x);
        return nullptr;
    }
    // The defaults come first so that the dictionary's values win, and because setters may lean on
    // them: imovie's setter for "name" uses the redraw element its defaults make.
    defaults(x);
    attr_dictionary_process(x, d);
    return x;
}

void add_saved(t_class *c, const char *name, const char *type, method set, long offset, const char *label)
{
    class_addattr(c, attr_offset_new(name, gensym(type), 0, nullptr, set, offset));
    attr_parse(c, name, "save", "long", "1");
    attr_parse(c, name, "paint", "long", "1");
    attr_parse(c, name, "label", "symbol", label);
}

// Expects four doubles at the offset. Where a class also sets the colour in its defaults function,
// as message does with its 0.87 grey, the fallback repeats it as text, and the two must be kept
// alike.
void add_colour(t_class *c, const char *name, long offset, const char *label, const char *fallback)
{
    class_addattr(
        c, attr_offset_array_new(name, gensym("float64"), 4, 0, nullptr, as_method(jgraphics_attr_setrgba), 0, offset));
    attr_parse(c, name, "style", "symbol", "rgba");
    attr_parse(c, name, "label", "symbol", label);
    attr_parse(c, name, "category", "symbol", "Color");
    attr_parse(c, name, "save", "long", "1");
    attr_parse(c, name, "paint", "long", "1");
    attr_parse(c, name, "default", "atom", fallback);
}

void add_text(t_class *c)
{
    class_addattr(c, attribute_new("text", gensym("symbol"), 0, as_method(get_text), as_method(set_text_attr)));
    attr_parse(c, "text", "label", "symbol", "Text");
    attr_parse(c, "text", "category", "symbol", "Text");
    attr_parse(c, "text", "style", "symbol", "text_large");
    class_addmethod(c, as_method(set_message), "set", ATOMTYPE_GIMME, 0);
}

void keep_clicks(t_jbox *box)
{
    if (t_object *field = box->b_textfield) {
        textfield_set_editonclick(field, 0);
        textfield_set_readonly(field, 1);
    }
}

std::string text_of(long argc, const t_atom *argv)
{
    if (argc <= 0 || !argv)
        return {};
    if (argc == 1 && argv[0].a_type == ATOMTYPE_SYM)
        return argv[0].a_w.w_sym->s_name; // one text as it is, unquoted
    char *text = nullptr;
    long size = 0;
    // The text comes back in memory that is ours to free, hence the copy before sysmem_freeptr; a
    // failed conversion gives an empty text.
    if (atom_gettext(argc, argv, &size, &text, ATOM_GETTEXT_TIGHT_LINEBREAKS) != KERNEL_ERR_NONE || !text)
        return {};
    std::string made(text);
    sysmem_freeptr(text);
    return made;
}

void set_text(t_jbox *box, const char *text)
{
    if (!box->b_textfield)
        return;
    textfield_settext(box->b_textfield, text);
    jbox_redraw(box);
}

std::string text_of_box(t_jbox *box)
{
    const char *text = nullptr;
    long size = 0;
    if (box->b_textfield)
        object_method(box->b_textfield, gensym("gettextptr"), &text, &size);
    // The copy stays valid when the field's text changes later; without a field the pointer is
    // still null and gives "".
    return text ? text : "";
}

t_jgraphics *paint_context(t_jbox *box, t_object *view, t_rect *rect)
{
    t_jgraphics *g = patcherview_get_jgraphics(view);
    // The rectangle is asked for only once there is a context, so callers must test the result
    // before they use it.
    if (!g || jbox_get_rect_for_view(&box->b_ob, view, rect) != KERNEL_ERR_NONE)
        return nullptr;
    return g;
}

void fill_rect(t_jgraphics *g, const t_jrgba &colour, double x, double y, double width, double height)
{
    jgraphics_set_source_jrgba(g, &colour);
    jgraphics_rectangle(g, x, y, width, height);
    jgraphics_fill(g);
}

void frame_rect(t_jgraphics *g, const t_jrgba &colour, double width, double height)
{
    jgraphics_set_source_jrgba(g, &colour);
    jgraphics_set_line_width(g, 1);
    // A stroke is centred on its path, so the half-pixel inset keeps it inside: at width 100 the
    // path runs from 0.5 to 99.5 and the line covers 0 to 100.
    jgraphics_rectangle(g, 0.5, 0.5, width - 1, height - 1);
    jgraphics_stroke(g);
}

} // namespace vyl::editor::panels
