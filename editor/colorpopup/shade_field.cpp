/*
 * The shade field "sw3": the shown hue's saturation across the box and
 * its brightness upwards, with a ring ("linewidth" wide) at the colour
 * shown.  A click or drag picks the saturation and brightness under the
 * mouse (hue and opacity kept), passes the colour along the cord to the
 * variation row and tells the box's clients ("coloredited", "colorchosen"
 * at the release).  A colour from the cord is shown and passed on.
 */
#include <cmath>

#include "../panelboxes/panel_box.h"
#include "colour_boxes.h"
#include "colour_info.h"
#include "vyl/internal/class.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jgraphics_color.h"
#include "vyl/jgraphics_pattern.h"
#include "vyl/registration.h"

namespace vyl::editor::colourboxes {

namespace {

struct t_shadefield {
    t_colourbox c;
    double linewidth;
};

t_class *s_class = nullptr;

void shadefield_defaults(void *made)
{
    static_cast<t_shadefield *>(made)->linewidth = 1.0;
}

void *shadefield_new(t_symbol *, long argc, t_atom *argv)
{
    return new_colourbox(s_class, argc, argv, 1, shadefield_defaults);
}

void fill_with(t_jgraphics *g, t_jpattern *p, const t_rect &r)
{
    jgraphics_set_source(g, p);
    jgraphics_rectangle(g, 0, 0, r.width, r.height);
    jgraphics_fill(g);
    jgraphics_pattern_destroy(p);
}

void shadefield_paint(t_shadefield *x, t_object *view)
{
    t_rect r{};
    t_jgraphics *g = panels::paint_context(&x->c.box, view, &r);
    if (!g)
        return;
    const t_jrgba pure = jgraphics_jrgba_fromhsb(x->c.hue, 1.0, 1.0, 1.0);
    t_jpattern *across = jgraphics_pattern_create_linear(0, 0, r.width, 0);
    jgraphics_pattern_add_color_stop_rgba(across, 0, 1, 1, 1, 1);
    jgraphics_pattern_add_color_stop_rgba(across, 1, pure.red, pure.green, pure.blue, 1);
    fill_with(g, across, r);
    t_jpattern *down = jgraphics_pattern_create_linear(0, 0, 0, r.height);
    jgraphics_pattern_add_color_stop_rgba(down, 0, 0, 0, 0, 0);
    jgraphics_pattern_add_color_stop_rgba(down, 1, 0, 0, 0, 1);
    fill_with(g, down, r);
    double h = 0, s = 0, b = 0;
    jgraphics_jrgba_gethsb(&x->c.info.shown, &h, &s, &b);
    const double ring = b > 0.6 ? 0.0 : 1.0; // dark on light shades, light on dark
    jgraphics_set_source_rgba(g, ring, ring, ring, 1);
    jgraphics_set_line_width(g, x->linewidth);
    jgraphics_ellipse(g, s * r.width - 3, (1 - b) * r.height - 3, 6, 6);
    jgraphics_stroke(g);
}

/* The hue stays the field's: a grey keeps it. */
ColourInfo shade_at(t_colourbox *box, t_pt pt, double width, double height, double *hue)
{
    const double s = std::fmin(std::fmax(pt.x / width, 0.0), 1.0);
    const double b = std::fmin(std::fmax(1.0 - pt.y / height, 0.0), 1.0);
    ColourInfo info = info_of(jgraphics_jrgba_fromhsb(*hue, s, b, box->info.shown.alpha));
    info.transform = box->info.transform;
    return info;
}

} // namespace

void shadefield_initclass()
{
    if (s_class)
        return;
    t_class *c = class_new("sw3", as_method(shadefield_new), as_method(colourbox_free), sizeof(t_shadefield),
                           nullptr, ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, kBoxFlags);
    add_colour_messages(c, nullptr);
    panels::add_saved(c, "linewidth", "float64", nullptr, long(offsetof(t_shadefield, linewidth)), "Line Width");
    class_addmethod(c, as_method(shadefield_paint), "paint", ATOMTYPE_CANT, 0);
    add_picking<shade_at>(c);
    class_register(gensym("box"), c);
    s_class = c;
}

} // namespace vyl::editor::colourboxes
