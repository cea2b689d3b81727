/*
 * The hue strip "sw2": every hue across the box, at full saturation and
 * the box's "brightness", with a mark at the hue shown.  A click or drag
 * picks the hue under the mouse: the colour keeps its saturation,
 * brightness and opacity (a grey or black one takes full saturation and
 * the strip's brightness), goes along the cord to the shade field and is
 * told to the box's clients ("coloredited", "colorchosen" at the release).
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

struct t_huestrip {
    t_colourbox c;
    double brightness;
};

t_class *s_class = nullptr;

void huestrip_defaults(void *made)
{
    static_cast<t_huestrip *>(made)->brightness = 1.0;
}

void *huestrip_new(t_symbol *, long argc, t_atom *argv)
{
    return new_colourbox(s_class, argc, argv, 1, huestrip_defaults);
}

void huestrip_paint(t_huestrip *x, t_object *view)
{
    t_rect r{};
    t_jgraphics *g = panels::paint_context(&x->c.box, view, &r);
    if (!g)
        return;
    t_jpattern *p = jgraphics_pattern_create_linear(0, 0, r.width, 0);
    for (int i = 0; i <= 6; ++i) {
        const t_jrgba c = jgraphics_jrgba_fromhsb(i % 6 / 6.0, 1.0, x->brightness, 1.0);
        jgraphics_pattern_add_color_stop_rgba(p, i / 6.0, c.red, c.green, c.blue, 1.0);
    }
    jgraphics_set_source(g, p);
    jgraphics_rectangle(g, 0, 0, r.width, r.height);
    jgraphics_fill(g);
    jgraphics_pattern_destroy(p);
    const double at = std::floor(x->c.hue * r.width) + 0.5;
    panels::fill_rect(g, {1, 1, 1, 1}, at - 1.5, 0, 3, r.height);
    panels::fill_rect(g, {0, 0, 0, 1}, at - 0.5, 0, 1, r.height);
}

ColourInfo hue_at(t_colourbox *box, t_pt pt, double width, double, double *hue)
{
    auto *x = reinterpret_cast<t_huestrip *>(box);
    *hue = std::fmin(std::fmax(pt.x / width, 0.0), 0.9999);
    double h = 0, s = 0, b = 0;
    jgraphics_jrgba_gethsb(&box->info.shown, &h, &s, &b);
    if (s <= 0 || b <= 0) {
        s = 1.0;
        b = x->brightness;
    }
    ColourInfo info = info_of(jgraphics_jrgba_fromhsb(*hue, s, b, box->info.shown.alpha));
    info.transform = box->info.transform;
    return info;
}

} // namespace

void huestrip_initclass()
{
    if (s_class)
        return;
    t_class *c = class_new("sw2", as_method(huestrip_new), as_method(colourbox_free), sizeof(t_huestrip), nullptr,
                           ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, kBoxFlags);
    add_colour_messages(c, nullptr);
    panels::add_saved(c, "brightness", "float64", nullptr, long(offsetof(t_huestrip, brightness)), "Brightness");
    class_addmethod(c, as_method(huestrip_paint), "paint", ATOMTYPE_CANT, 0);
    add_picking<hue_at>(c);
    class_register(gensym("box"), c);
    s_class = c;
}

} // namespace vyl::editor::colourboxes
