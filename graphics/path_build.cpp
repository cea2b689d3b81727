/*
 * Building a context's current path: points enter mapped by the user
 * transform, so the path is held in path coordinates and drawn through the
 * base transform alone.  Points the rasteriser could not hold (NaN,
 * infinite, or beyond the coordinate limit) are refused here, once.
 */
#include "graphics_internal.h"

using vyl::graphics::all_finite;
using vyl::graphics::storable;
using vyl::graphics::to_path;

namespace vyl::graphics {

bool has_elements(const juce::Path &p)
{
    juce::Path::Iterator it(p);
    return it.next();
}

// Every point is looked at, after mapping: the toolkit's running bounds
// would hide a NaN, and its paths refuse non-finite points outright.
bool storable(const juce::Path &p, const juce::AffineTransform &t)
{
    auto ok = [&t](float x, float y) { return storable(juce::Point<float>(x, y).transformedBy(t)); };
    for (juce::Path::Iterator it(p); it.next();) {
        if (!ok(it.x1, it.y1) || !ok(it.x2, it.y2) || !ok(it.x3, it.y3))
            return false;
    }
    return true;
}

juce::Point<float> to_path(const State &state, double x, double y)
{
    if (!all_finite(x, y))
        return {NAN, NAN};
    return juce::Point<float>(static_cast<float>(x), static_cast<float>(y)).transformedBy(state.user);
}

void append_shape(t_jgraphics *g, const juce::Path &shape)
{
    if (storable(shape, g->state->user))
        g->path.addPath(shape, g->state->user);
}

void append_joined(t_jgraphics *g, const juce::Path &shape)
{
    const auto &t = g->state->user;
    if (!has_elements(shape) || !storable(shape, t))
        return;
    auto map = [&t](float x, float y) { return juce::Point<float>(x, y).transformedBy(t); };
    const bool join = has_elements(g->path);
    bool first = true;
    for (juce::Path::Iterator it(shape); it.next();) {
        switch (it.elementType) {
        case juce::Path::Iterator::startNewSubPath:
            if (first && join)
                g->path.lineTo(map(it.x1, it.y1));
            else
                g->path.startNewSubPath(map(it.x1, it.y1));
            break;
        case juce::Path::Iterator::lineTo:
            g->path.lineTo(map(it.x1, it.y1));
            break;
        case juce::Path::Iterator::quadraticTo:
            g->path.quadraticTo(map(it.x1, it.y1), map(it.x2, it.y2));
            break;
        case juce::Path::Iterator::cubicTo:
            g->path.cubicTo(map(it.x1, it.y1), map(it.x2, it.y2), map(it.x3, it.y3));
            break;
        case juce::Path::Iterator::closePath:
            g->path.closeSubPath();
            break;
        }
        first = false;
    }
}

} // namespace vyl::graphics

namespace {

// The toolkit's corner rounding misreads a path in which a line follows a
// close without a move of its own (it writes over the close), and reads past
// the end of a path that ends in a move.  It is given a copy in which every
// sub-path starts with its move, and a trailing move is put back after.
juce::Path rounded_corners(const juce::Path &path, float radius)
{
    using I = juce::Path::Iterator;
    juce::Path clean;
    juce::Point<float> start, pending;
    bool has_pending = false, closed = false;
    auto begin = [&] {
        if (has_pending)
            clean.startNewSubPath(pending);
        else if (closed)
            clean.startNewSubPath(start);
        has_pending = closed = false;
    };
    for (I it(path); it.next();) {
        switch (it.elementType) {
        case I::startNewSubPath:
            start = pending = {it.x1, it.y1};
            has_pending = true;
            closed = false;
            break;
        case I::lineTo:
            begin();
            clean.lineTo(it.x1, it.y1);
            break;
        case I::quadraticTo:
            begin();
            clean.quadraticTo(it.x1, it.y1, it.x2, it.y2);
            break;
        case I::cubicTo:
            begin();
            clean.cubicTo(it.x1, it.y1, it.x2, it.y2, it.x3, it.y3);
            break;
        case I::closePath:
            if (has_pending)
                begin();
            clean.closeSubPath();
            closed = true;
            break;
        }
    }
    juce::Path rounded = clean.createPathWithRoundedCorners(radius);
    if (has_pending)
        rounded.startNewSubPath(pending);
    return rounded;
}

} // namespace

void jgraphics_new_path(t_jgraphics *g)
{
    if (g)
        g->path.clear();
}

void jgraphics_move_to(t_jgraphics *g, double x, double y)
{
    if (!g)
        return;
    const auto p = to_path(*g->state, x, y);
    if (storable(p))
        g->path.startNewSubPath(p);
}

void jgraphics_line_to(t_jgraphics *g, double x, double y)
{
    if (!g)
        return;
    const auto p = to_path(*g->state, x, y);
    if (storable(p))
        g->path.lineTo(p);
}

void jgraphics_curve_to(t_jgraphics *g, double x1, double y1, double x2, double y2, double x3, double y3)
{
    if (!g)
        return;
    const auto &s = *g->state;
    const auto p1 = to_path(s, x1, y1), p2 = to_path(s, x2, y2), p3 = to_path(s, x3, y3);
    if (storable(p1) && storable(p2) && storable(p3))
        g->path.cubicTo(p1, p2, p3);
}

void jgraphics_rel_move_to(t_jgraphics *g, double dx, double dy)
{
    double x = 0, y = 0;
    jgraphics_get_current_point(g, &x, &y);
    jgraphics_move_to(g, x + dx, y + dy);
}

void jgraphics_rel_line_to(t_jgraphics *g, double dx, double dy)
{
    double x = 0, y = 0;
    jgraphics_get_current_point(g, &x, &y);
    jgraphics_line_to(g, x + dx, y + dy);
}

void jgraphics_rel_curve_to(t_jgraphics *g, double dx1, double dy1, double dx2, double dy2, double dx3, double dy3)
{
    double x = 0, y = 0;
    jgraphics_get_current_point(g, &x, &y);
    jgraphics_curve_to(g, x + dx1, y + dy1, x + dx2, y + dy2, x + dx3, y + dy3);
}

void jgraphics_close_path(t_jgraphics *g)
{
    if (g)
        g->path.closeSubPath();
}

void jgraphics_get_current_point(t_jgraphics *g, double *x, double *y)
{
    if (!g)
        return;
    const auto p = g->path.getCurrentPosition().transformedBy(g->state->inverse);
    if (x)
        *x = p.x;
    if (y)
        *y = p.y;
}

void jgraphics_append_path(t_jgraphics *g, t_jpath *path)
{
    if (g && path)
        vyl::graphics::append_shape(g, *path_of(path));
}

void jgraphics_path_roundcorners(t_jgraphics *g, double radius)
{
    if (g && all_finite(radius))
        g->path = rounded_corners(g->path, static_cast<float>(radius));
}

t_jpath *jgraphics_copy_path(t_jgraphics *g)
{
    return g ? new_path_handle(g->path) : nullptr;
}
