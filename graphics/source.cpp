/*
 * The source of a context's current state: setting a pattern, a colour
 * (through the state's colour transform) or a surface, and handing the
 * source's fill to the toolkit graphics for each drawing call, held within
 * an image's extent when the image does not repeat.
 */
#include "graphics_internal.h"

using vyl::graphics::State;

namespace vyl::graphics {

// The graphics get a default fill before the reference is released, so they do not go on using a
// fill taken from a pattern that may be gone.
void drop_source(State &state)
{
    if (!state.source)
        return;
    state.graphics().setFillType(juce::FillType());
    jgraphics_pattern_destroy(state.source);
    state.source = nullptr;
}

AppliedSource::AppliedSource(const State &state, double alpha)
{
    if (!state.source)
        return;
    // The transform stored with the source applies first, then the surface's base transform.
    const juce::AffineTransform to_device = state.source_transform.followedBy(state.base);
    juce::Graphics &graphics = state.graphics();
    graphics.setFillType(state.source->getFillType(to_device, alpha));
    _jpattern::Extent extent;
    if (!state.source->getExtent(to_device, extent))
        return;
    // The state is saved after the fill is set, so the later restore undoes only the clip and the
    // fill stays. Without an extent nothing is saved, and clipped_ stays null so that the
    // destructor restores nothing.
    graphics.saveState();
    if (extent.pixels)
        graphics.reduceClipRegion(*extent.pixels);
    else
        graphics.reduceClipRegion(extent.area);
    clipped_ = &graphics;
}

AppliedSource::~AppliedSource()
{
    if (clipped_)
        clipped_->restoreState();
}

} // namespace vyl::graphics

void jgraphics_set_source(t_jgraphics *g, t_jpattern *p)
{
    if (!g)
        return;
    State &state = *g->state;
    // Setting the current source again changes nothing, not even the transform it was set under.
    // Going on would also release the state's reference before taking a new one.
    if (p == state.source)
        return;
    vyl::graphics::drop_source(state);
    if (!p)
        return;
    state.source = jgraphics_pattern_reference(p);
    // The user transform is copied now, so later changes to it do not move this source.
    state.source_transform = state.user;
}

void jgraphics_set_source_rgba(t_jgraphics *g, double red, double green, double blue, double alpha)
{
    if (!g)
        return;
    State &state = *g->state;
    vyl::graphics::drop_source(state);
    const double *t = state.colour_transform;
    // Each component has a factor and an offset: red 0.5 with factor 0.5 and offset 0.25 gives
    // 0.5. The result is fixed here, so later changes to the transform affect only colours set
    // afterwards.
    const double r = red * t[0] + t[1], gr = green * t[2] + t[3], b = blue * t[4] + t[5], a = alpha * t[6] + t[7];
    state.source = jgraphics_pattern_create_rgba(r, gr, b, a);
    state.colour = vyl::graphics::colour_from_doubles(r, gr, b, a);
}

void jgraphics_set_source_jrgba(t_jgraphics *g, const t_jrgba *c)
{
    if (g && c)
        jgraphics_set_source_rgba(g, c->red, c->green, c->blue, c->alpha);
}

void jgraphics_set_source_rgb(t_jgraphics *g, double red, double green, double blue)
{
    // The alpha of 1 still passes through the colour transform, so the source may end up
    // translucent.
    jgraphics_set_source_rgba(g, red, green, blue, 1);
}

void jgraphics_set_source_surface(t_jgraphics *g, t_jsurface *surface, double x, double y)
{
    t_jpattern *p = jgraphics_pattern_create_for_surface(surface);
    if (!g || !p) {
        jgraphics_pattern_destroy(p);
        return;
    }
    // If either offset is not finite, both are ignored and the surface is set without a shift.
    if ((x != 0 || y != 0) && vyl::graphics::all_finite(x, y))
        jgraphics_pattern_translate(p, -x, -y);
    jgraphics_set_source(g, p);
    // jgraphics_set_source took its own reference, so this gives up only the one from creation.
    jgraphics_pattern_destroy(p);
}

void jgraphics_scale_source_rgba(t_jgraphics *g, double red, double green, double blue, double alpha)
{
    if (!g)
        return;
    double *t = g->state->colour_transform;
    // Only the factors change, and jgraphics_translate_source_rgba changes only the offsets, so
    // the two can be called in either order with the same result.
    t[0] *= red;
    t[2] *= green;
    t[4] *= blue;
    t[6] *= alpha;
}

void jgraphics_translate_source_rgba(t_jgraphics *g, double red, double green, double blue, double alpha)
{
    if (!g)
        return;
    double *t = g->state->colour_transform;
    t[1] += red;
    t[3] += green;
    t[5] += blue;
    t[7] += alpha;
}
