/*
 * The fast drawing calls: plain rectangles and lines in the state's last
 * solid colour, rounded to whole pixels (the line excepted), with neither
 * path nor source; and the diagonal stripes that mark disabled areas.
 */
#include "graphics_internal.h"
#include "vyl/internal/jgraphics_draw.h"

using vyl::graphics::State;
using vyl::graphics::storable;

namespace {

// Stripes a single call may draw before it is taken as a mistake.
constexpr double max_stripes = 100000;

juce::Point<float> device_point(const State &s, double x, double y)
{
    return juce::Point<float>(static_cast<float>(x), static_cast<float>(y)).transformedBy(s.device());
}

/* The dashes all stripes of a fill would need together, each stripe being
   `length` long in the user units the dashes are given in (none when the
   line is solid). */
double dashes_for_stripes(const State &s, double stripes, double length)
{
    double period = 0;
    for (float d : s.dashes)
        period += d;
    return s.dashes.empty() ? 0 : period > 0 ? stripes * length / period : HUGE_VAL;
}

} // namespace

void jgraphics_rectangle_fill_fast(t_jgraphics *g, double x, double y, double width, double height)
{
    if (!g || !(width > 0 && height > 0) || !vyl::graphics::all_finite(x, y, width, height))
        return;
    const State &s = *g->state;
    const auto p1 = device_point(s, x, y), p2 = device_point(s, x + width, y + height);
    if (!storable(p1) || !storable(p2))
        return;
    s.graphics().setColour(s.colour);
    s.graphics().fillRect(jgraphics_round(p1.x), jgraphics_round(p1.y), jgraphics_round(p2.x - p1.x), jgraphics_round(p2.y - p1.y));
}

void jgraphics_rectangle_draw_fast(t_jgraphics *g, double x, double y, double width, double height, double linewidth)
{
    if (!g || !vyl::graphics::all_finite(x, y, width, height, linewidth))
        return;
    const State &s = *g->state;
    const auto p1 = device_point(s, x, y), p2 = device_point(s, x + width, y + height);
    const auto t = s.device();
    const double thickness = (t.mat00 + t.mat01) * linewidth;
    if (!storable(p1) || !storable(p2) || !(std::abs(thickness) <= JGRAPHICS_COORDINATE_LIMIT))
        return;
    s.graphics().setColour(s.colour);
    s.graphics().drawRect(jgraphics_round(p1.x), jgraphics_round(p1.y), jgraphics_round(p2.x - p1.x),
                          jgraphics_round(p2.y - p1.y), jgraphics_round(thickness));
}

void jgraphics_line_draw_fast(t_jgraphics *g, double x1, double y1, double x2, double y2, double linewidth)
{
    if (!g || !vyl::graphics::all_finite(x1, y1, x2, y2, linewidth))
        return;
    const State &s = *g->state;
    const auto p1 = device_point(s, x1, y1), p2 = device_point(s, x2, y2);
    const auto t = s.device();
    const float thickness = static_cast<float>((t.mat00 + t.mat01) * linewidth);
    if (!storable(p1) || !storable(p2) || !(std::abs(thickness) <= JGRAPHICS_COORDINATE_LIMIT))
        return;
    s.graphics().setColour(s.colour);
    s.graphics().drawLine(p1.x, p1.y, p2.x, p2.y, thickness);
}

void jgraphics_diagonal_line_fill(t_jgraphics *g, double pixels, double x, double y, double width, double height)
{
    if (!g || !vyl::graphics::all_finite(pixels, y, width, height) || !(pixels > 0 && width > 0 && height > 0))
        return;
    const double end = std::max(2 * width / height, 2 * height / width);
    const double step = pixels / width * 2.5;
    if (!(end / step <= max_stripes))
        return;
    // Each stripe is as dashed as any stroke; a fill needing more dashes
    // than one stroke may have draws nothing, as such a stroke does.
    const double stripe_length = std::sqrt(2.0) * height / width;
    if (!(dashes_for_stripes(*g->state, end / step, stripe_length) <= vyl::graphics::max_dashes_per_stroke))
        return;
    jgraphics_save(g);
    jgraphics_scale(g, width, width);
    jgraphics_set_line_width(g, pixels / width);
    for (double t = 0; t < end; t += step) {
        jgraphics_move_to(g, t, y);
        jgraphics_rel_line_to(g, -height / width, height / width);
        jgraphics_stroke_with_alpha(g, 1);
    }
    jgraphics_restore(g);
}
