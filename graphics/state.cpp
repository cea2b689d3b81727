/*
 * Drawing states: a fresh state on a surface, the copy that jgraphics_save
 * pushes, and the references each holds to its surface and its source.
 */
#include "graphics_internal.h"

namespace vyl::graphics {

State::State(t_jsurface *on, const juce::AffineTransform &creation)
    : surface(jgraphics_surface_reference(on)), base(creation),
      source(jgraphics_pattern_create_rgba(0, 0, 0, 1))
{
    surface_ensure_graphics(surface);
    use_typeface_lookup();
}

State::State(const State &other)
    : surface(jgraphics_surface_reference(other.surface)), base(other.base), user(other.user),
      inverse(other.inverse), source_transform(other.source_transform), fill_rule(other.fill_rule),
      line_cap(other.line_cap), line_join(other.line_join), line_width(other.line_width),
      dashes(other.dashes), dash_offset(other.dash_offset), font(other.font),
      source(jgraphics_pattern_reference(other.source)), colour(other.colour)
{
    std::copy(std::begin(other.colour_transform), std::end(other.colour_transform), colour_transform);
}

State::~State()
{
    jgraphics_pattern_destroy(source);
    jgraphics_surface_destroy(surface);
}

} // namespace vyl::graphics
