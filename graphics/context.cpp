/*
 * Drawing contexts: creation on a surface, zoomed or over a component's
 * graphics, reference counting, save and restore, and groups that draw into
 * a surface of their own until they are popped.
 */
#include "graphics_internal.h"
#include "vyl/internal/jgraphics_juce.h"

using vyl::graphics::State;

namespace {

// Builds contexts and manages the stack of states they draw with. A context holds a reference to
// its target, one current State and the saved ones; each save or restore is matched by one on the
// toolkit's graphics, so the two stacks must move together. A group is a save followed by a change
// of the current state's surface, and popping it takes the surface out before restoring.
t_jgraphics *context_on(t_jsurface *target, const juce::AffineTransform &base)
{
    auto *g = new _jgraphics;
    g->target = jgraphics_surface_reference(target);
    g->state = std::make_unique<State>(target, base);
    return g;
}

} // namespace

t_jgraphics *jgraphics_create(t_jsurface *target)
{
    if (target)
        return context_on(target, {});
    t_jsurface *own = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 1, 1);
    t_jgraphics *g = context_on(own, {});
    // The context took its own reference in context_on, so dropping this one leaves the context as
    // the holder.
    jgraphics_surface_destroy(own);
    return g;
}

t_jgraphics *jgraphics_create_zoomed(t_jsurface *target, double zoom)
{
    t_jgraphics *g = jgraphics_create(target);
    if (vyl::graphics::all_finite(zoom))
        g->state->base = juce::AffineTransform::scale(static_cast<float>(zoom));
    return g;
}

t_jgraphics *jgraphics_create_internal(juce::Graphics &graphics, const juce::AffineTransform &base, double width, double height)
{
    t_jsurface *surface = vyl::graphics::surface_wrapping(graphics, width, height);
    t_jgraphics *g = context_on(surface, base);
    jgraphics_surface_destroy(surface);
    return g;
}

t_jgraphics *jgraphics_reference(t_jgraphics *g)
{
    if (g)
        g->refcount++;
    return g;
}

void jgraphics_destroy(t_jgraphics *g)
{
    if (!g || --g->refcount > 0)
        return;
    // The current state first, then the saved ones from the top, without
    // touching the toolkit's own state stack.
    g->state.reset();
    // Popped one by one because a vector's own clean-up promises no order.
    while (!g->saved.empty())
        g->saved.pop_back();
    jgraphics_surface_destroy(g->target);
    delete g;
}

t_jsurface *jgraphics_get_target(t_jgraphics *g)
{
    return g ? g->target : nullptr;
}

void jgraphics_save(t_jgraphics *g)
{
    if (!g)
        return;
    g->saved.push_back(std::make_unique<State>(*g->state));
    g->state->graphics().saveState();
}

void jgraphics_restore(t_jgraphics *g)
{
    if (!g || g->saved.empty())
        return;
    // The state comes back first, so that restoreState reaches the graphics that saveState was
    // called on; after a group, the current graphics is the group's own.
    g->state = std::move(g->saved.back());
    g->saved.pop_back();
    g->state->graphics().restoreState();
}

void jgraphics_push_group(t_jgraphics *g)
{
    if (!g)
        return;
    // Must precede the change of surface: the saved copy keeps the outer surface for the pop to
    // return to.
    jgraphics_save(g);
    State &state = *g->state;
    const auto &b = state.base;
    const double w = state.surface->area_width, h = state.surface->area_height;
    // The area is carried through base as a point, translation included.
    auto side = [](double v) {
        return std::clamp(jgraphics_round(std::max(v, 1.0)), 1, JGRAPHICS_SURFACE_MAX_SIDE);
    };
    // A 200 by 100 area under a base scale of 2 gives a group of 400 by 200; a base translation of
    // 10 across makes it 410 wide.
    int gw = side(b.mat00 * w + b.mat01 * h + b.mat02);
    int gh = side(b.mat10 * w + b.mat11 * h + b.mat12);
    // Keeps gw * gh within the pixel limit by cutting the height only.
    gh = std::min(gh, static_cast<int>(JGRAPHICS_SURFACE_MAX_PIXELS / gw));
    t_jsurface *group = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, gw, gh);
    vyl::graphics::surface_ensure_graphics(group);
    group->graphics->setFont(state.graphics().getCurrentFont());
    jgraphics_surface_destroy(state.surface);
    state.surface = group;
}

t_jpattern *jgraphics_pop_group(t_jgraphics *g)
{
    if (!g)
        return nullptr;
    // Taken before the restore, which discards the state that names the group's surface.
    t_jpattern *p = jgraphics_pattern_create_for_surface(g->state->surface);
    jgraphics_restore(g);
    p->matrix = g->state->user;
    return p;
}

void jgraphics_pop_group_to_source(t_jgraphics *g)
{
    t_jpattern *p = jgraphics_pop_group(g);
    jgraphics_set_source(g, p);
    jgraphics_pattern_destroy(p);
}

t_jsurface *jgraphics_pop_group_surface(t_jgraphics *g)
{
    if (!g)
        return nullptr;
    // This reference keeps the surface past the restore; the caller must destroy it.
    t_jsurface *s = jgraphics_surface_reference(g->state->surface);
    jgraphics_restore(g);
    return s;
}

t_jsurface *jgraphics_get_group_target(t_jgraphics *g)
{
    // Borrowed: no reference is added for the caller.
    return g ? g->state->surface : nullptr;
}
