/*
 * Arcs and pie segments.  Angles are brought into one turn of each other
 * first; the arc is built alone in user coordinates and appended mapped by
 * the user transform, joined to the current point by a line unless the path
 * is empty.  (Mapping the whole path back to user coordinates around the
 * arc would cost time in the path's length, let earlier points drift and
 * lose them under a singular transform.)
 */
#include "graphics_internal.h"
#include "vyl/internal/jgraphics_path.h"

using vyl::graphics::usable;

namespace {

constexpr double two_pi = 2 * juce::MathConstants<double>::pi;
constexpr double half_pi = juce::MathConstants<double>::pi / 2;

// The turn from the start angle to the end angle in the arc's direction:
// whole turns are added to a negative span, which is then kept within one
// turn.  Computed from the difference, so that huge angles cannot stall it.
double span(double from_start)
{
    if (from_start < 0) {
        from_start = std::fmod(from_start, two_pi);
        if (from_start < 0)
            from_start += two_pi;
    }
    return std::min(from_start, two_pi);
}

// Both angles are moved together near zero, where the toolkit's float
// steps along the arc still advance.
void positive_span(double &a1, double &a2)
{
    const double d = span(a2 - a1);
    a1 = std::fmod(a1, two_pi);
    a2 = a1 + d;
}

void negative_span(double &a1, double &a2)
{
    const double d = span(a1 - a2);
    a1 = std::fmod(a1, two_pi);
    a2 = a1 - d;
}

// The toolkit measures angles from the top of the ellipse.
float toolkit_angle(double a)
{
    return static_cast<float>(a + half_pi);
}

void add_arc(t_jgraphics *g, double xc, double yc, double rx, double ry, double a1, double a2)
{
    juce::Path arc;
    arc.addCentredArc(static_cast<float>(xc), static_cast<float>(yc), static_cast<float>(rx), static_cast<float>(ry), 0,
                      toolkit_angle(a1), toolkit_angle(a2), true);
    vyl::graphics::append_joined(g, arc);
}

} // namespace

void jgraphics_arc(t_jgraphics *g, double xc, double yc, double radius, double angle1, double angle2)
{
    jgraphics_ovalarc(g, xc, yc, radius, radius, angle1, angle2);
}

void jgraphics_ovalarc(t_jgraphics *g, double xc, double yc, double radiusx, double radiusy, double angle1, double angle2)
{
    if (!g || !usable(xc, yc, radiusx, radiusy, angle1, angle2))
        return;
    positive_span(angle1, angle2);
    add_arc(g, xc, yc, radiusx, radiusy, angle1, angle2);
}

void jgraphics_arc_negative(t_jgraphics *g, double xc, double yc, double radius, double angle1, double angle2)
{
    if (!g || !usable(xc, yc, radius, angle1, angle2))
        return;
    negative_span(angle1, angle2);
    add_arc(g, xc, yc, radius, radius, angle1, angle2);
}

void jgraphics_piesegment(t_jgraphics *g, double xc, double yc, double radius, double angle1, double angle2,
                          double innercircleproportionalsize)
{
    if (!g || !usable(xc, yc, radius, angle1, angle2, innercircleproportionalsize))
        return;
    positive_span(angle1, angle2);
    juce::Path pie;
    pie.addPieSegment(static_cast<float>(xc - radius), static_cast<float>(yc - radius), static_cast<float>(2 * radius),
                      static_cast<float>(2 * radius), toolkit_angle(angle1), toolkit_angle(angle2),
                      static_cast<float>(innercircleproportionalsize));
    vyl::graphics::append_shape(g, pie);
}
