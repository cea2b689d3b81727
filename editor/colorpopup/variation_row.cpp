/*
 * The variation row "sw4": "count" shades of the base colour side by
 * side, mixed with black or with white ("transform": "mix with black",
 * "mix with white") by amounts from "minimum" to "maximum".  A colour from
 * the cord becomes the base and goes on along outlet 1 to the grid; a
 * click or drag on a shade picks it: the shade goes along outlet 1 and is
 * told to the box's clients ("coloredited", "colorchosen" at the release),
 * with the transform's name, the shade's index and its amount.
 * "gettransforms" gives the two names.
 */
#include <algorithm>
#include <cmath>

#include "../panelboxes/panel_box.h"
#include "colour_boxes.h"
#include "colour_info.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jgraphics_color.h"
#include "vyl/memory.h"
#include "vyl/registration.h"

namespace vyl::editor::colourboxes {

namespace {

struct t_variationrow {
    t_colourbox c;
    t_atom_long count;
    double maximum, minimum;
    t_symbol *transform;
};

t_class *s_class = nullptr;

const char *const k_transforms[] = {"mix with black", "mix with white"};

void variationrow_defaults(void *made)
{
    auto *x = static_cast<t_variationrow *>(made);
    x->count = 5;
    x->maximum = 0.6;
    x->minimum = 0.0;
    x->transform = gensym(k_transforms[0]);
    x->c.passoutlet = 1;
}

void *variationrow_new(t_symbol *, long argc, t_atom *argv)
{
    return new_colourbox(s_class, argc, argv, 2, variationrow_defaults);
}

t_atom_long cells(const t_variationrow *x)
{
    return std::clamp<t_atom_long>(x->count, 1, 64);
}

double amount_of(const t_variationrow *x, t_atom_long index)
{
    const t_atom_long n = cells(x);
    return n == 1 ? x->minimum : x->minimum + double(index) * (x->maximum - x->minimum) / double(n - 1);
}

bool with_white(const t_variationrow *x)
{
    return x->transform == gensym(k_transforms[1]);
}

t_jrgba shade(const t_variationrow *x, t_atom_long index)
{
    const t_jrgba &base = x->c.info.base;
    const double a = std::fmin(1.0, std::fmax(0.0, amount_of(x, index)));
    const double towards = with_white(x) ? 1.0 : 0.0;
    auto mix = [&](double v) { return v * (1 - a) + towards * a; };
    return {mix(base.red), mix(base.green), mix(base.blue), base.alpha};
}

void variationrow_paint(t_variationrow *x, t_object *view)
{
    t_rect r{};
    t_jgraphics *g = panels::paint_context(&x->c.box, view, &r);
    if (!g)
        return;
    const t_atom_long n = cells(x);
    const double w = r.width / double(n);
    for (t_atom_long i = 0; i < n; ++i) {
        t_jrgba c = shade(x, i);
        c.alpha = 1;
        panels::fill_rect(g, c, std::floor(i * w), 0, std::floor((i + 1) * w) - std::floor(i * w), r.height);
    }
    // A white frame round the shade shown.
    const t_atom_long at = std::clamp<t_atom_long>(x->c.info.index, 0, n - 1);
    jgraphics_set_source_rgba(g, 1, 1, 1, 1);
    jgraphics_set_line_width(g, 1);
    jgraphics_rectangle(g, std::floor(at * w) + 0.5, 0.5, std::floor((at + 1) * w) - std::floor(at * w) - 1,
                        r.height - 1);
    jgraphics_stroke(g);
}

ColourInfo shade_under(t_colourbox *box, t_pt pt, double width, double, double *)
{
    auto *x = reinterpret_cast<t_variationrow *>(box);
    const t_atom_long n = cells(x);
    const t_atom_long index = std::clamp<t_atom_long>(t_atom_long(std::floor(pt.x / width * double(n))), 0, n - 1);
    ColourInfo info = box->info;
    info.shown = shade(x, index);
    info.transform = x->transform;
    info.index = index;
    info.amount = amount_of(x, index);
    return info;
}

/* A colour from the cord: the new base, passed on whole to the grid. */
void variationrow_edited(t_variationrow *x, t_symbol *s, long argc, t_atom *argv)
{
    ColourInfo info = x->c.info;
    if (!read_info(argc, argv, &info))
        return;
    info = info_of(info.shown);
    info.transform = x->transform;
    show_info(&x->c, info);
    pass(x->c.outlets[1], s, info);
}

void variationrow_gettransforms(t_variationrow *, long *count, t_atom **atoms)
{
    if (!count || !atoms)
        return;
    *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(2 * sizeof(t_atom)));
    *count = *atoms ? 2 : 0;
    for (long i = 0; i < *count; ++i)
        atom_setsym(*atoms + i, gensym(k_transforms[i]));
}

/* One of the two names; any other is refused. */
t_kernel_err set_transform(t_variationrow *x, t_object *, long argc, t_atom *argv)
{
    t_symbol *name = argc > 0 ? atom_getsym(argv) : nullptr;
    if (name != gensym(k_transforms[0]) && name != gensym(k_transforms[1]))
        return KERNEL_ERR_GENERIC;
    x->transform = name;
    jbox_redraw(&x->c.box);
    return KERNEL_ERR_NONE;
}

} // namespace

void variationrow_initclass()
{
    if (s_class)
        return;
    t_class *c = class_new("sw4", as_method(variationrow_new), as_method(colourbox_free),
                           sizeof(t_variationrow), nullptr, ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, kBoxFlags);
    add_colour_messages(c, as_method(variationrow_edited));
    panels::add_saved(c, "count", "long", nullptr, long(offsetof(t_variationrow, count)), "Number of Shades");
    panels::add_saved(c, "maximum", "float64", nullptr, long(offsetof(t_variationrow, maximum)), "Maximum");
    panels::add_saved(c, "minimum", "float64", nullptr, long(offsetof(t_variationrow, minimum)), "Minimum");
    panels::add_saved(c, "transform", "symbol", as_method(set_transform), long(offsetof(t_variationrow, transform)),
                      "Transform");
    add_picking<shade_under>(c);
    class_addmethod(c, as_method(variationrow_paint), "paint", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(variationrow_gettransforms), "gettransforms", ATOMTYPE_CANT, 0);
    class_register(gensym("box"), c);
    s_class = c;
}

} // namespace vyl::editor::colourboxes
