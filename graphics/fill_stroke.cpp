/*
 * Turning the current path into pixels: filling, stroking (solid or dashed)
 * and painting the whole clip region with the current source, and clipping.
 * Line widths follow the scale of the user and base transforms.
 */
#include "graphics_internal.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/jgraphics_draw.h"

using vyl::graphics::State;

namespace {

// The software rasteriser keeps device coordinates in 24.8 fixed point.
constexpr float device_limit = 1 << 22;

// Dashes shorter than this part of the path stop advancing altogether.
constexpr double min_dash_fraction = 1e-5;

bool dashes_can_advance(const std::vector<float> &dashes, double length)
{
    double total = 0, shortest = HUGE_VAL;
    for (float d : dashes) {
        total += d;
        if (d > 0)
            shortest = std::min<double>(shortest, d);
    }
    return total > 0 && length / total <= vyl::graphics::max_dashes_per_stroke && shortest >= std::max(length, 1.0) * min_dash_fraction;
}

// The toolkit's rasteriser sizes its edge table by the clip region, so a
// small shape on a large surface costs as much as the surface is high.
// Clipping to the shape's own bounds first gives the same pixels (the bounds
// are one pixel wider, so the edge the rasteriser pulls inside never meets
// the shape) at a fraction of the cost.
void fill_within_bounds(juce::Graphics &graphics, const juce::Path &p, const juce::AffineTransform &t)
{
    graphics.saveState();
    graphics.reduceClipRegion(p.getBoundsTransformed(t).expanded(1).getSmallestIntegerContainer());
    graphics.fillPath(p, t);
    graphics.restoreState();
}

void stroke_dashed(t_jgraphics *g, double alpha)
{
    const State &s = *g->state;
    const float scale = jgraphics_scale_factor_from_transform(s.user);
    if (!(s.line_width * scale <= JGRAPHICS_COORDINATE_LIMIT))
        return;
    std::vector<float> dashes(s.dashes);
    for (float &d : dashes)
        d *= scale;
    if (!dashes_can_advance(dashes, g->path.getLength()))
        return;
    juce::Path outline;
    vyl::graphics::stroke_type(s.line_width * scale, s.line_join, s.line_cap)
        .createDashedStroke(outline, g->path, dashes.data(), static_cast<int>(dashes.size()), {}, 1.0f);
    if (!vyl::graphics::rasterisable(outline, s.base))
        return;
    const vyl::graphics::AppliedSource applied(s, alpha);
    fill_within_bounds(s.graphics(), outline, s.base);
}

void stroke_solid(t_jgraphics *g, double alpha)
{
    const State &s = *g->state;
    const double width = s.line_width * jgraphics_scale_factor_from_transform(s.device());
    // Mitred joins reach out up to three half-widths.
    if (!(width <= JGRAPHICS_COORDINATE_LIMIT) || !vyl::graphics::rasterisable(g->path, s.base, static_cast<float>(2 * width)))
        return;
    g->path.setUsingNonZeroWinding(s.fill_rule == 0);
    const vyl::graphics::AppliedSource applied(s, alpha);
    // As the toolkit strokes: the outline of the path mapped through base.
    juce::Path outline;
    vyl::graphics::stroke_type(width, s.line_join, s.line_cap)
        .createStrokedPath(outline, g->path, s.base, s.graphics().getInternalContext().getPhysicalPixelScaleFactor());
    fill_within_bounds(s.graphics(), outline, {});
}

// Clip corners held to a range whose differences still fit an int.
constexpr double clip_range = 1e9;

double held(float v)
{
    return std::clamp(static_cast<double>(v), -clip_range, clip_range);
}

int clip_coordinate(double v)
{
    return static_cast<int>(std::clamp(v, -clip_range, clip_range));
}

} // namespace

namespace vyl::graphics {

bool rasterisable(const juce::Path &p, const juce::AffineTransform &t, float margin)
{
    const auto b = p.getBoundsTransformed(t).expanded(margin);
    return b.getX() >= -device_limit && b.getY() >= -device_limit && b.getRight() <= device_limit &&
           b.getBottom() <= device_limit;
}

} // namespace vyl::graphics

float jgraphics_scale_factor_from_transform(const juce::AffineTransform &t)
{
    if (t.isIdentity())
        return 1;
    const float dx = (t.mat00 + t.mat01) * 0.70710677f;
    const float dy = (t.mat10 + t.mat11) * 0.70710677f;
    return std::sqrt(dx * dx + dy * dy);
}

void jgraphics_fill_preserve_with_alpha(t_jgraphics *g, double alpha)
{
    if (!g || std::isnan(alpha))
        return;
    const State &s = *g->state;
    if (!vyl::graphics::rasterisable(g->path, s.base))
        return;
    g->path.setUsingNonZeroWinding(s.fill_rule == 0);
    const vyl::graphics::AppliedSource applied(s, alpha);
    fill_within_bounds(s.graphics(), g->path, s.base);
}

// A kept shape is filled where it is, without its copy into the current
// path, when that copy would be the same path: the user transform maps
// nothing, the shape's winding is the state's, and every point can be
// stored (its points are finite, as every path made here is, so its
// bounds tell).  Otherwise it is appended and filled as any path is.
void jgraphics_fill_path(t_jgraphics *g, t_jpath *path)
{
    jgraphics_new_path(g);
    if (!g || !path)
        return;
    const State &s = *g->state;
    const juce::Path &shape = *path_of(path);
    const auto bounds = shape.getBounds();
    if (!s.user.isIdentity() || shape.isUsingNonZeroWinding() != (s.fill_rule == 0) ||
        !vyl::graphics::storable(bounds.getTopLeft()) || !vyl::graphics::storable(bounds.getBottomRight())) {
        jgraphics_append_path(g, path);
        jgraphics_fill(g);
        return;
    }
    if (!vyl::graphics::rasterisable(shape, s.base))
        return;
    const vyl::graphics::AppliedSource applied(s, 1);
    fill_within_bounds(s.graphics(), shape, s.base);
}

void jgraphics_fill_preserve(t_jgraphics *g)
{
    jgraphics_fill_preserve_with_alpha(g, 1);
}

void jgraphics_fill_with_alpha(t_jgraphics *g, double alpha)
{
    jgraphics_fill_preserve_with_alpha(g, alpha);
    jgraphics_new_path(g);
}

void jgraphics_fill(t_jgraphics *g)
{
    jgraphics_fill_with_alpha(g, 1);
}

void jgraphics_stroke_preserve_with_alpha(t_jgraphics *g, double alpha)
{
    if (!g || std::isnan(alpha))
        return;
    if (g->state->dashes.empty())
        stroke_solid(g, alpha);
    else
        stroke_dashed(g, alpha);
}

void jgraphics_stroke_preserve(t_jgraphics *g)
{
    jgraphics_stroke_preserve_with_alpha(g, 1);
}

void jgraphics_stroke_with_alpha(t_jgraphics *g, double alpha)
{
    jgraphics_stroke_preserve_with_alpha(g, alpha);
    jgraphics_new_path(g);
}

void jgraphics_stroke(t_jgraphics *g)
{
    jgraphics_stroke_with_alpha(g, 1);
}

void jgraphics_paint_with_alpha(t_jgraphics *g, double alpha)
{
    if (!g || std::isnan(alpha))
        return;
    const vyl::graphics::AppliedSource applied(*g->state, alpha);
    g->state->graphics().fillAll();
}

void jgraphics_paint(t_jgraphics *g)
{
    jgraphics_paint_with_alpha(g, 1);
}

void jgraphics_clip(t_jgraphics *g, double x, double y, double width, double height)
{
    if (!g || !vyl::graphics::all_finite(x, y, width, height))
        return;
    const State &s = *g->state;
    const auto t = s.device();
    auto p1 = juce::Point<float>(static_cast<float>(x), static_cast<float>(y)).transformedBy(t);
    auto p2 = juce::Point<float>(static_cast<float>(x + width), static_cast<float>(y + height)).transformedBy(t);
    if (std::isnan(p1.x) || std::isnan(p1.y) || std::isnan(p2.x) || std::isnan(p2.y))
        return;
    s.graphics().reduceClipRegion(clip_coordinate(held(p1.x)), clip_coordinate(held(p1.y)),
                                  clip_coordinate(held(p2.x) - held(p1.x)), clip_coordinate(held(p2.y) - held(p1.y)));
}
