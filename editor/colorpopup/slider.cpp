/*
 * The slider "slider", in its least form: a value from 0 to "size" − 1
 * along the box's longer side, drawn as a track "thickness" percent of the
 * box's shorter side with a knob ("knobshape" 3 a round one, any other a
 * bar) in "knobcolor" over "bgcolor".  "int" (and "float", rounded) sets
 * the value, sends it out and tells the attached clients "modified";
 * "set" only shows it.  A press tells "slider_mousedown", each move of
 * the value "modified" with the value sent out, the release
 * "slider_mouseup".  Its value (getvalueof, setvalueof) is the value.
 * Entries of a document that the slider does not know are carried by the
 * patcher and saved back.
 */
#include <algorithm>
#include <cmath>

#include "../panelboxes/panel_box.h"
#include "colour_boxes.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/outlet.h"
#include "vyl/registration.h"

namespace vyl::editor::colourboxes {

namespace {

struct t_slider {
    t_jbox box;
    t_outlet *outlet;
    t_atom_long value;
    t_atom_long size;
    double thickness;
    t_atom_long knobshape;
    t_jrgba bgcolor;
    t_jrgba knobcolor;
};

t_class *s_class = nullptr;

constexpr t_atom_long kFlags = BOXFLAG_NOBORDER | BOXFLAG_DRAWFIRSTIN;

// Far enough for any scale, near enough that no step overflows.
constexpr t_atom_long kSizeLimit = t_atom_long(1) << 40;

void slider_defaults(void *made)
{
    auto *x = static_cast<t_slider *>(made);
    x->size = 128;
    x->thickness = 100;
    x->bgcolor = {0.2, 0.2, 0.2, 1};
    x->knobcolor = {0.6, 0.6, 0.6, 1};
}

void *slider_new(t_symbol *, long argc, t_atom *argv)
{
    t_outlet *outlet = nullptr;
    auto *x = static_cast<t_slider *>(
        panels::new_box(s_class, kFlags, argc, argv, &outlet, slider_defaults));
    if (!x)
        return nullptr;
    x->outlet = outlet;
    jbox_ready(&x->box);
    return x;
}

void slider_free(t_slider *x)
{
    jbox_free(&x->box);
}

t_atom_long clamp(const t_slider *x, t_atom_long v)
{
    return std::clamp<t_atom_long>(v, 0, std::max<t_atom_long>(x->size - 1, 0));
}

void show(t_slider *x, t_atom_long v)
{
    x->value = clamp(x, v);
    jbox_redraw(&x->box);
}

void send(t_slider *x)
{
    object_notify(x, gensym("modified"), nullptr);
    outlet_int(x->outlet, x->value);
}

void slider_int(t_slider *x, t_atom_long v)
{
    show(x, v);
    send(x);
}

void slider_float(t_slider *x, double v)
{
    slider_int(x, std::isfinite(v) ? t_atom_long(std::lround(std::clamp(v, -1e15, 1e15))) : 0);
}

void slider_bang(t_slider *x)
{
    send(x);
}

void slider_set(t_slider *x, t_atom_long v)
{
    show(x, v);
}

t_kernel_err slider_getvalueof(t_slider *x, long *count, t_atom **atoms)
{
    if (!count || !atoms)
        return KERNEL_ERR_GENERIC;
    return vyl::atoms::answer_long(count, atoms, x->value);
}

t_kernel_err slider_setvalueof(t_slider *x, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    slider_float(x, atom_getfloat(atoms));
    return KERNEL_ERR_NONE;
}

struct Track {
    bool across;
    double length, side;
};

Track track_of(const t_rect &r)
{
    const bool across = r.width >= r.height;
    return {across, across ? r.width : r.height, across ? r.height : r.width};
}

/* The value under the point: the knob's centre travels the track less a
   knob's width at either end. */
t_atom_long value_at(t_slider *x, t_object *view, t_pt pt)
{
    t_rect r{};
    if (jbox_get_rect_for_view(&x->box.b_ob, view, &r) != KERNEL_ERR_NONE)
        return x->value;
    const Track t = track_of(r);
    const double along = t.across ? pt.x : t.length - pt.y;
    const double travel = std::max(t.length - t.side, 1.0);
    const double fraction = std::clamp((along - t.side / 2) / travel, 0.0, 1.0);
    return clamp(x, t_atom_long(std::lround(fraction * double(std::max<t_atom_long>(x->size - 1, 0)))));
}

void slider_paint(t_slider *x, t_object *view)
{
    t_rect r{};
    t_jgraphics *g = panels::paint_context(&x->box, view, &r);
    if (!g)
        return;
    const Track t = track_of(r);
    const double fraction = x->size > 1 ? double(x->value) / double(x->size - 1) : 0.0;
    const double centre = t.side / 2 + fraction * std::max(t.length - t.side, 0.0);
    const double thick = std::clamp(x->thickness, 1.0, 100.0) / 100.0 * t.side;
    auto rect = [&](double along, double across, double l, double s) {
        return t.across ? t_rect{along, across, l, s} : t_rect{across, t.length - along - l, s, l};
    };
    const t_rect bar = rect(0, (t.side - thick) / 2, t.length, thick);
    panels::fill_rect(g, x->bgcolor, bar.x, bar.y, bar.width, bar.height);
    jgraphics_set_source_jrgba(g, &x->knobcolor);
    if (x->knobshape == 3) {
        const t_rect knob = rect(centre - t.side / 2, 0, t.side, t.side);
        jgraphics_ellipse(g, knob.x, knob.y, knob.width, knob.height);
        jgraphics_fill(g);
    } else {
        const t_rect knob = rect(centre - 2, 0, 4, t.side);
        panels::fill_rect(g, x->knobcolor, knob.x, knob.y, knob.width, knob.height);
    }
}

void slider_mousedown(t_slider *x, t_object *view, t_pt pt, long)
{
    object_notify(x, gensym("slider_mousedown"), nullptr);
    slider_int(x, value_at(x, view, pt));
}

void slider_mousedrag(t_slider *x, t_object *view, t_pt pt, long)
{
    const t_atom_long v = value_at(x, view, pt);
    if (v != x->value)
        slider_int(x, v);
}

void slider_mouseup(t_slider *x, t_object *, t_pt, long)
{
    object_notify(x, gensym("slider_mouseup"), nullptr);
}

t_kernel_err set_size(t_slider *x, t_object *, long argc, t_atom *argv)
{
    if (argc < 1)
        return KERNEL_ERR_GENERIC;
    x->size = std::clamp<t_atom_long>(atom_getlong(argv), 1, kSizeLimit);
    show(x, x->value);
    return KERNEL_ERR_NONE;
}

} // namespace

void slider_initclass()
{
    if (s_class)
        return;
    t_class *c = class_new("slider", as_method(slider_new), as_method(slider_free), sizeof(t_slider), nullptr,
                           ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, kFlags);
    panels::add_saved(c, "size", "long", as_method(set_size), long(offsetof(t_slider, size)), "Range");
    panels::add_saved(c, "thickness", "float64", nullptr, long(offsetof(t_slider, thickness)), "Thickness");
    panels::add_saved(c, "knobshape", "long", nullptr, long(offsetof(t_slider, knobshape)), "Knob Shape");
    panels::add_colour(c, "bgcolor", long(offsetof(t_slider, bgcolor)), "Background Color", "0.2 0.2 0.2 1.");
    panels::add_colour(c, "knobcolor", long(offsetof(t_slider, knobcolor)), "Knob Color", "0.6 0.6 0.6 1.");
    class_addmethod(c, as_method(slider_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(slider_float), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(slider_bang), "bang", 0);
    class_addmethod(c, as_method(slider_set), "set", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(slider_getvalueof), "getvalueof", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(slider_setvalueof), "setvalueof", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(slider_paint), "paint", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(slider_mousedown), "mousedown", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(slider_mousedrag), "mousedrag", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(slider_mouseup), "mouseup", ATOMTYPE_CANT, 0);
    class_register(gensym("box"), c);
    s_class = c;
}

} // namespace vyl::editor::colourboxes
