/*
 * The look of a subpatcher's inlet and outlet boxes: the patcher's object
 * background, a triangle pointing down (high in an outlet box, low in an
 * inlet box) and, when the box is wide enough, the box's number in bold,
 * or "i" / "o" while it has none.
 */
#include <cstdio>
#include <memory>

#include "vyl/color_attributes.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/editor.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jbox_classes.h"
#include "vyl/internal/jbox_paint.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jbox_paint.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_font.h"
#include "vyl/jgraphics_textlayout.h"
#include "vyl/jpatcher.h"

namespace {

/* Narrower boxes show the triangle alone: a label would not be legible. */
constexpr double k_label_min_width = 14;

struct Look {
    const char *classname;
    double tip_top;   /* the triangle's top edge, in units of the box's height */
    double label_top; /* the label's top, in units of the box's width */
    const char *unnumbered;
};

constexpr Look k_inlet = {"inlet", 0.6, 0.05, "i"};
constexpr Look k_outlet = {"outlet", 0.1, 0.45, "o"};

t_rect rect_for_view(t_jbox *box, t_object *view)
{
    bool presentation = view && object_attr_getlong(view, gensym("presentation"));
    t_rect r = presentation ? box->b_presentation_rect : box->b_patching_rect;
    r.x = r.y = 0;
    return r;
}

t_jrgba triangle_colour(t_object *box, const Look &look)
{
    t_jrgba colour = {0, 0, 0, 1};
    if (&look == &k_inlet && object_attr_getlong(box, gensym("cool"))) {
        t_jrgba off = colour;
        jcolor_getcolor(gensym("patcher_cool_inlet"), &colour, &off);
        return colour;
    }
    object_attr_getjrgba(box, gensym("tricolor"), &colour);
    // A box that sets none shows the style's object colour, as the patcher
    // has it.
    if (colour.alpha == 0)
        if (t_object *patcher = jbox_get_patcher(box))
            object_attr_getjrgba(patcher, gensym("color"), &colour);
    return colour;
}

void fill_triangle(t_jgraphics *g, const t_rect &r, double top, const t_jrgba &colour)
{
    jgraphics_save(g);
    jgraphics_scale(g, r.width, r.height);
    jgraphics_move_to(g, 0.25, top);
    jgraphics_line_to(g, 0.5, top + 0.3);
    jgraphics_line_to(g, 0.75, top);
    jgraphics_close_path(g);
    jgraphics_set_source_jrgba(g, &colour);
    jgraphics_fill(g);
    jgraphics_restore(g);
}

void draw_label(t_jgraphics *g, t_object *patcher, const t_rect &r, t_atom_long number, const Look &look)
{
    char text[32];
    if (number)
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(number));
    else
        std::snprintf(text, sizeof text, "%s", look.unnumbered);
    t_symbol *fontname = patcher ? object_attr_getsym(patcher, gensym("fontname")) : nullptr;
    double w = r.width;
    std::unique_ptr<t_jfont, void (*)(t_jfont *)> font(
        jfont_create(fontname && *fontname->s_name ? fontname->s_name : "Arial", JGRAPHICS_FONT_SLANT_NORMAL,
                     JGRAPHICS_FONT_WEIGHT_BOLD, 0.4 * w),
        jfont_destroy);
    std::unique_ptr<t_jtextlayout, void (*)(t_jtextlayout *)> layout(jtextlayout_create(), jtextlayout_destroy);
    if (!font || !layout)
        return;
    t_jrgba ink = {1, 1, 1, 1};
    if (patcher)
        object_attr_getjrgba(patcher, gensym("textcolor_inverse"), &ink);
    jtextlayout_set(layout.get(), text, font.get(), 0.2 * w, look.label_top * w, 0.6 * w, 0.5 * w,
                    JGRAPHICS_TEXT_JUSTIFICATION_CENTERED, JGRAPHICS_TEXTLAYOUT_NOWRAP);
    jtextlayout_settextcolor(layout.get(), &ink);
    jtextlayout_draw(layout.get(), g);
}

void paint_iolet_box(t_object *box, t_object *view, const Look &look)
{
    t_jgraphics *g = patcherview_get_jgraphics(view);
    if (!g)
        return;
    t_atom_long number = jinoutlet_paintindex(box);
    t_rect r = rect_for_view(reinterpret_cast<t_jbox *>(box), view);
    t_object *patcher = jbox_get_patcher(box);
    // The patcher's object background (its style's "bgcolor"), not its own
    // background, which left the box and its label nearly invisible.
    t_jrgba bg = {1, 1, 1, 1};
    if (patcher)
        object_attr_getjrgba(patcher, gensym("bgcolor"), &bg);
    jgraphics_set_source_jrgba(g, &bg);
    jgraphics_rectangle(g, 0, 0, r.width, r.height);
    jgraphics_fill(g);
    fill_triangle(g, r, look.tip_top, triangle_colour(box, look));
    if (r.width >= k_label_min_width)
        draw_label(g, patcher, r, number, look);
}

void inlet_paint(t_object *box, t_object *view)
{
    paint_iolet_box(box, view, k_inlet);
}

void outlet_paint(t_object *box, t_object *view)
{
    paint_iolet_box(box, view, k_outlet);
}

void give_look(const char *classname, method paint)
{
    t_class *c = class_findbyname(_sym_(box), gensym(classname));
    if (!c) {
        error("editor: the %s box class is not made yet", classname);
        return;
    }
    class_replacemethod(c, paint, "paint", ATOMTYPE_CANT, 0);
}

} // namespace

void editor_install_iolet_box_painting(void)
{
    give_look(k_inlet.classname, as_method(inlet_paint));
    give_look(k_outlet.classname, as_method(outlet_paint));
}
