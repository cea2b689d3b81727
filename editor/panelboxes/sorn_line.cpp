/*
 * The line "sorn.line": a straight line along the box's longer side,
 * centred across it, "border" pixels thick in its "linecolor".  Windows
 * put it between their parts (under a tab bar, between rows).
 */
#include "panel_boxes.h"

#include <algorithm>

#include "panel_box.h"
#include "vyl/attr_attr.h"
#include "vyl/internal/class.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/registration.h"

namespace vyl::editor::panels {

namespace {

struct t_sornline {
    t_jbox box;
    t_jrgba linecolor;
    double border;
};

t_class *s_class = nullptr;

constexpr t_atom_long kFlags = BOXFLAG_NOGROW | BOXFLAG_DRAWFIRSTIN;

void sornline_defaults(void *made)
{
    auto *x = static_cast<t_sornline *>(made);
    x->linecolor = {0.5, 0.5, 0.5, 1};
    x->border = 1;
}

void *sornline_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<t_sornline *>(new_box(s_class, kFlags, argc, argv, nullptr, sornline_defaults));
    if (x)
        jbox_ready(&x->box);
    return x;
}

void sornline_free(t_sornline *x)
{
    jbox_free(&x->box);
}

void sornline_paint(t_sornline *x, t_object *view)
{
    t_rect r{};
    t_jgraphics *g = paint_context(&x->box, view, &r);
    if (!g || x->linecolor.alpha <= 0)
        return;
    const double thickness = std::max(x->border, 0.0);
    if (r.width >= r.height)
        fill_rect(g, x->linecolor, 0, (r.height - thickness) / 2, r.width, thickness);
    else
        fill_rect(g, x->linecolor, (r.width - thickness) / 2, 0, thickness, r.height);
}

} // namespace

void sornline_initclass()
{
    t_class *c = class_new("sorn.line", as_method(sornline_new), as_method(sornline_free), sizeof(t_sornline),
                           nullptr, ATOMTYPE_GIMME, 0);
    jbox_initclass(c, kFlags);
    // A line is as thin as a pixel.
    class_attr_addattr_parse(c, "patching_size", "min", gensym("atom"), 0, "1. 1.");
    add_colour(c, "linecolor", long(offsetof(t_sornline, linecolor)), "Line Color", "0.5 0.5 0.5 1.");
    add_saved(c, "border", "float64", nullptr, long(offsetof(t_sornline, border)), "Line Width");
    class_addmethod(c, as_method(sornline_paint), "paint", ATOMTYPE_CANT, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    class_register(gensym("box"), c);
    s_class = c;
}

} // namespace vyl::editor::panels
