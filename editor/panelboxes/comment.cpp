/*
 * The text box "comment": its text in the box's font, colour and
 * justification over its background colour; "@fixwidth 1" wraps the text
 * at the box's width, 0 keeps each line whole.  "set" replaces the text,
 * "setwithtruncation" sets it cut to a width (the Console's search rows).
 */
#include "panel_boxes.h"

#include <cstring>

#include "panel_box.h"
#include "vyl/attr_attr.h"
#include "vyl/attribute.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jgraphics_font.h"
#include "vyl/textfield.h"

namespace vyl::editor::panels {

namespace {

struct t_comment {
    t_jbox box;
    t_jrgba bgcolor;
    char fixwidth;
};

t_class *s_class = nullptr;

constexpr t_atom_long kFlags = BOXFLAG_TEXTFIELD | BOXFLAG_NOBORDER | BOXFLAG_DRAWFIRSTIN;

void apply_fixwidth(t_comment *x)
{
    if (x->box.b_textfield)
        textfield_set_wordwrap(x->box.b_textfield, x->fixwidth ? 1 : 0);
    jbox_redraw(&x->box);
}

void comment_defaults(void *made)
{
    auto *x = static_cast<t_comment *>(made);
    x->bgcolor = {0, 0, 0, 0};
}

void *comment_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<t_comment *>(new_box(s_class, kFlags, argc, argv, nullptr, comment_defaults));
    if (!x)
        return nullptr;
    keep_clicks(&x->box);
    apply_fixwidth(x);
    jbox_ready(&x->box);
    return x;
}

void comment_free(t_comment *x)
{
    jbox_free(&x->box);
}

t_kernel_err set_fixwidth(t_comment *x, t_object *, long argc, t_atom *argv)
{
    x->fixwidth = argc > 0 && atom_getlong(argv) != 0 ? 1 : 0;
    apply_fixwidth(x);
    return KERNEL_ERR_NONE;
}

void comment_paint(t_comment *x, t_object *view)
{
    t_rect r{};
    t_jgraphics *g = paint_context(&x->box, view, &r);
    if (g && x->bgcolor.alpha > 0)
        fill_rect(g, x->bgcolor, 0, 0, r.width, r.height);
}

/* The width of the text in the box's font, or -1 when it cannot be told. */
double text_width(t_comment *x, const std::string &text)
{
    const char face = x->box.b_fontface;
    t_symbol *name = jbox_get_fontname(&x->box.b_ob);
    t_jfont *font = jfont_create(
        name ? name->s_name : "", face & 2 ? JGRAPHICS_FONT_SLANT_ITALIC : JGRAPHICS_FONT_SLANT_NORMAL,
        face & 1 ? JGRAPHICS_FONT_WEIGHT_BOLD : JGRAPHICS_FONT_WEIGHT_NORMAL, jbox_get_fontsize(&x->box.b_ob));
    if (!font)
        return -1;
    double width = 0, height = 0;
    jfont_text_measure(font, text.c_str(), &width, &height);
    jfont_destroy(font);
    return width;
}

/* "setwithtruncation TEXT WIDTH SUFFIX": the text, shortened from its end
   with the suffix after it until it fits the width. */
void comment_setwithtruncation(t_comment *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 1)
        return;
    std::string text = atom_getsym(argv)->s_name;
    const double room = argc > 1 ? atom_getfloat(argv + 1) : 0;
    const std::string suffix = argc > 2 ? atom_getsym(argv + 2)->s_name : "";
    if (room > 0 && text_width(x, text) > room) {
        std::string cut = text;
        while (!cut.empty()) {
            cut.pop_back();
            while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80)
                cut.pop_back(); // never half a character
            if (text_width(x, cut + suffix) <= room)
                break;
        }
        text = cut + suffix;
    }
    set_text(&x->box, text.c_str());
}

} // namespace

void comment_initclass()
{
    t_class *c = class_new("comment", as_method(comment_new), as_method(comment_free), sizeof(t_comment), nullptr,
                           ATOMTYPE_GIMME, 0);
    jbox_initclass(c, kFlags | BOXFLAG_TEXTJUSTIFICATION);
    add_text(c);
    add_colour(c, "bgcolor", long(offsetof(t_comment, bgcolor)), "Background Color", "0. 0. 0. 0.");
    add_saved(c, "fixwidth", "char", as_method(set_fixwidth), long(offsetof(t_comment, fixwidth)), "Wrap at Width");
    class_attr_addattr_parse(c, "fixwidth", "style", gensym("symbol"), 0, "onoff");
    class_addmethod(c, as_method(comment_paint), "paint", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(comment_setwithtruncation), "setwithtruncation", ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    class_register(gensym("box"), c);
    s_class = c;
}

} // namespace vyl::editor::panels
