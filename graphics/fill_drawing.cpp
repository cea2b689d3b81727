/*
 * Drawing with fills: a fill spec becomes a context's source (a colour,
 * or a linear gradient pattern over a rectangle whose end points are
 * given in units of its size), colour transforms change a spec before
 * drawing, and a fill attribute is painted into a rectangle.
 */
#include "vyl/jgraphics_fill.h"

#include <algorithm>
#include <cmath>

#include "vyl/dictionary.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_color.h"
#include "vyl/jgraphics_draw.h"
#include "vyl/jgraphics_path.h"
#include "vyl/jgraphics_pattern.h"
#include "vyl/symbol.h"
#include "vyl/internal/jgraphics_util.h"

namespace {

// Turns fill specs into a context's source and paints with them. An attribute is read into a spec,
// optionally changed by fillspec_transform, then handed to jgraphics_setfill_fromfillspec, which
// sets either a solid colour or a gradient built from points or an angle. Gradient geometry uses
// only the rectangle's size, so the context's origin must already be at the rectangle's corner. A
// returned pattern belongs to the caller, who must destroy it; null is also the normal result for
// a solid colour.
constexpr double k_pi = 3.14159265358979323846;

bool color_entry(t_dictionary *d, const char *key, t_jrgba *c)
{
    // The entry must exist as well as be readable, so a default alone does not set off a
    // transform.
    return dictionary_hasentry(d, gensym(key)) && dictionary_getdefjrgba(d, gensym(key), c, c) == KERNEL_ERR_NONE;
}

/* One colour operation, to both gradient colours or to the solid one. */
template <typename Op>
void each_color(t_fillspec *spec, Op op)
{
    // A nonzero type means a gradient, whose solid colour is then left untouched.
    if (spec->type) {
        spec->color1 = op(spec->color1);
        spec->color2 = op(spec->color2);
    } else {
        spec->color = op(spec->color);
    }
}

} // namespace

void jgraphics_gradient_with_points(t_jgraphics *, const t_jrgba *color1, const t_jrgba *color2, const t_rect *rect,
                                    t_jpattern **pattern, double x1, double y1, double x2, double y2, double proportion)
{
    if (!pattern)
        return;
    *pattern = nullptr;
    if (!color1 || !color2 || !rect)
        return;
    // For a 200 by 100 rectangle, the points (0, 0.5) and (1, 0.5) become (0, 50) and (200, 50).
    t_jpattern *p =
        jgraphics_pattern_create_linear(x1 * rect->width, y1 * rect->height, x2 * rect->width, y2 * rect->height);
    if (!p)
        return;
    jgraphics_pattern_add_color_stop_rgba(p, 0, color1->red, color1->green, color1->blue, color1->alpha);
    jgraphics_pattern_add_color_stop_rgba(p, 1, color2->red, color2->green, color2->blue, color2->alpha);
    // At 0.5 the two end stops are enough; another proportion, held to 0..1, needs an extra step.
    if (proportion != 0.5)
        jgraphics_pattern_add_color_for_proportion(p, std::clamp(proportion, 0.0, 1.0));
    *pattern = p;
}

// The end points lie opposite each other on the circle inside the unit square, not on its corners.
// Angle 0 runs from (0, 0.5) to (1, 0.5); since the angle is negated, 90 runs from (0.5, 1) to
// (0.5, 0), which is upwards with y pointing down.
void jgraphics_angle_endpoints(double angle, t_pt *first, t_pt *second)
{
    const double a = std::fmod(angle, 360.0) / -360.0 * 2 * k_pi;
    *first = {std::cos(a - k_pi) * 0.5 + 0.5, std::sin(a - k_pi) * 0.5 + 0.5};
    *second = {std::cos(a) * 0.5 + 0.5, std::sin(a) * 0.5 + 0.5};
}

void jgraphics_gradient_setup(t_jgraphics *g, const t_jrgba *color1, const t_jrgba *color2, const t_rect *rect,
                              t_jpattern **pattern, double proportion, double angle)
{
    t_pt first, second;
    jgraphics_angle_endpoints(angle, &first, &second);
    jgraphics_gradient_with_points(g, color1, color2, rect, pattern, first.x, first.y, second.x, second.y,
                                   proportion);
}

t_jpattern *jgraphics_setfill_fromfillspec(t_jgraphics *g, const t_fillspec *spec, const t_rect *rect)
{
    if (!g || !spec)
        return nullptr;
    if (!spec->type) {
        jgraphics_set_source_rgba(g, spec->color.red, spec->color.green, spec->color.blue, spec->color.alpha);
        return nullptr;
    }
    t_jrgba second = spec->color2;
    // A nonzero autogradient replaces the second colour by the first one scaled, alpha kept: 0.5
    // turns (0.8, 0.4, 0.2) into (0.4, 0.2, 0.1). It goes into a copy, so the spec stays as it
    // was.
    if (spec->autogradient != 0)
        second = {spec->autogradient * spec->color1.red, spec->autogradient * spec->color1.green,
                  spec->autogradient * spec->color1.blue, spec->color1.alpha};
    t_jpattern *p = nullptr;
    if (spec->haspoints)
        jgraphics_gradient_with_points(g, &spec->color1, &second, rect, &p, spec->pt1.x, spec->pt1.y, spec->pt2.x,
                                       spec->pt2.y, spec->proportion);
    else
        jgraphics_gradient_setup(g, &spec->color1, &second, rect, &p, spec->proportion, spec->angle);
    if (p)
        jgraphics_set_source(g, p);
    return p;
}

// The operations run in this fixed order, whatever the order in the dictionary, and each works on
// the result of the one before. A spec darkened and then overlaid differs from one overlaid and
// then darkened.
void fillspec_transform(t_fillspec *spec, t_dictionary *transforms)
{
    if (!spec || !transforms)
        return;
    double amount = 0;
    t_jrgba with = {0, 0, 0, 1};
    if (dictionary_getfloat(transforms, gensym("darker"), &amount) == KERNEL_ERR_NONE)
        each_color(spec, [amount](t_jrgba c) { return jgraphics_jrgba_darker(&c, amount); });
    if (dictionary_getfloat(transforms, gensym("brighter"), &amount) == KERNEL_ERR_NONE)
        each_color(spec, [amount](t_jrgba c) { return jgraphics_jrgba_brighter(&c, amount); });
    if (dictionary_getfloat(transforms, gensym("contrasting"), &amount) == KERNEL_ERR_NONE)
        each_color(spec, [amount](t_jrgba c) { return jgraphics_jrgba_contrasting(&c, amount); });
    if (color_entry(transforms, "contrastwith", &with))
        each_color(spec, [with](t_jrgba c) { return jgraphics_jrgba_contrastwith(&c, &with); });
    if (color_entry(transforms, "interpolated", &with)) {
        double proportion = 0.5;
        dictionary_getdeffloat(transforms, gensym("proportion"), &proportion, 0.5);
        each_color(spec, [with, proportion](t_jrgba c) { return jgraphics_jrgba_interpolate(&c, &with, proportion); });
    }
    if (color_entry(transforms, "overlay", &with))
        each_color(spec, [with](t_jrgba c) { return jgraphics_jrgba_overlay(&c, &with); });
    // Last, so that this alpha replaces whatever the earlier operations left.
    if (dictionary_getfloat(transforms, gensym("withalpha"), &amount) == KERNEL_ERR_NONE)
        each_color(spec, [amount](t_jrgba c) {
            c.alpha = amount;
            return c;
        });
}

t_jpattern *jgraphics_attr_setfill(t_object *x, t_jgraphics *g, t_symbol *name, const t_rect *rect)
{
    return jgraphics_attr_setfill_transformed(x, g, name, rect, nullptr);
}

t_jpattern *jgraphics_attr_setfill_transformed(t_object *x, t_jgraphics *g, t_symbol *name, const t_rect *rect,
                                               t_dictionary *transforms)
{
    t_fillspec spec;
    // Null here means the attribute could not be read, and the context's source is unchanged.
    if (object_attr_getfillspec(x, name, &spec) != KERNEL_ERR_NONE)
        return nullptr;
    fillspec_transform(&spec, transforms);
    return jgraphics_setfill_fromfillspec(g, &spec, rect);
}

void jgraphics_attr_fillrect(t_object *x, t_jgraphics *g, t_symbol *name, const t_rect *rect)
{
    t_fillspec spec;
    if (!g || !rect || object_attr_getfillspec(x, name, &spec) != KERNEL_ERR_NONE)
        return;
    // Moves the origin to the rectangle's corner, where the gradient's coordinates begin.
    jgraphics_translate(g, rect->x, rect->y);
    const t_rect local = {0, 0, rect->width, rect->height};
    if (t_jpattern *p = jgraphics_setfill_fromfillspec(g, &spec, &local)) {
        jgraphics_rectangle(g, 0, 0, local.width, local.height);
        jgraphics_fill(g);
        jgraphics_pattern_destroy(p);
    } else {
        // The solid colour was just set as the source, and the fast call fills with it without
        // touching the current path.
        jgraphics_rectangle_fill_fast(g, 0, 0, local.width, local.height);
    }
    // Undone by the opposite move instead of a restore, so the fill remains the context's source
    // afterwards.
    jgraphics_translate(g, -rect->x, -rect->y);
}
