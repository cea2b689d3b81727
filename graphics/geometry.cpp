/*
 * Geometric tests on the current path and on rectangles, lines and points,
 * used by boxes for hit testing and by cords for routing.
 */
#include "graphics_internal.h"
#include "vyl/internal/jgraphics_path.h"

using vyl::graphics::all_finite;
using vyl::graphics::to_path;

namespace {

// The casts are spelled out because brace initialisation does not allow a double to narrow to a
// float.
juce::Line<float> line_of(double x1, double y1, double x2, double y2)
{
    return {static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2)};
}

} // namespace

long jgraphics_in_fill(t_jgraphics *g, double x, double y)
{
    if (!g || !all_finite(x, y))
        return 0;
    // The path is held in path coordinates, so the user point is mapped into them before the test.
    return g->path.contains(to_path(*g->state, x, y));
}

long jgraphics_path_intersects_line(t_jgraphics *g, double x1, double y1, double x2, double y2)
{
    if (!g || !all_finite(x1, y1, x2, y2))
        return 0;
    return g->path.intersectsLine({to_path(*g->state, x1, y1), to_path(*g->state, x2, y2)});
}

void jgraphics_fill_extents(t_jgraphics *g, double *x1, double *y1, double *x2, double *y2)
{
    if (!g)
        return;
    float lx = 1e9f, ly = 1e9f, hx = -1e9f, hy = -1e9f;
    // Walks the path as straight segments, so a curve counts by the points it passes through and
    // not by its control points.
    for (juce::PathFlatteningIterator it(g->path); it.next();) {
        lx = std::min({lx, it.x1, it.x2});
        ly = std::min({ly, it.y1, it.y2});
        hx = std::max({hx, it.x1, it.x2});
        hy = std::max({hy, it.y1, it.y2});
    }
    const auto &inverse = g->state->inverse;
    const auto low = juce::Point<float>(lx, ly).transformedBy(inverse);
    const auto high = juce::Point<float>(hx, hy).transformedBy(inverse);
    if (x1)
        *x1 = low.x;
    if (y1)
        *y1 = low.y;
    if (x2)
        *x2 = high.x;
    if (y2)
        *y2 = high.y;
}

// Left and top edges are inside, right and bottom edges are not: with x 10 and width 5, 10 is in
// and 15 is out. Rectangles side by side thus never share a point, and one of no width or height
// holds none.
long jgraphics_ptinrect(t_rect rect, double x, double y)
{
    return rect.x <= x && x < rect.x + rect.width && rect.y <= y && y < rect.y + rect.height;
}

long jgraphics_ptinroundedrect(t_rect rect, double x, double y, double ovalwidth, double ovalheight)
{
    if (!jgraphics_ptinrect(rect, x, y))
        return 0;
    // Between the corners the full height is inside, so no path is needed. The oval sizes act as
    // corner radii: a width of 100 from x 0 with ovalwidth 10 settles 10 up to 90 here. The next
    // test does the same for the rows between the corners.
    if (rect.width >= 2 * ovalwidth && rect.x + ovalwidth <= x && x < rect.x + rect.width - ovalwidth)
        return 1;
    if (rect.height >= 2 * ovalheight && rect.y + ovalheight <= y && y < rect.y + rect.height - ovalheight)
        return 1;
    if (!all_finite(rect.x, rect.y, rect.width, rect.height, ovalwidth, ovalheight))
        return 0;
    // Only points near a corner, or ovals too big for the quick tests, get as far as building the
    // shape.
    juce::Path p;
    p.addRoundedRectangle(static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.width),
                          static_cast<float>(rect.height), static_cast<float>(ovalwidth), static_cast<float>(ovalheight));
    return p.contains(static_cast<float>(x), static_cast<float>(y));
}

long jgraphics_line_intersects_rect(double x1, double y1, double x2, double y2, t_rect rect, double *ix, double *iy)
{
    const juce::Line<float> line = line_of(x1, y1, x2, y2);
    const double l = rect.x, t = rect.y, r = rect.x + rect.width, b = rect.y + rect.height;
    // The order decides which crossing is reported: top, left, right, bottom, first hit wins, not
    // the one nearest the line's start. A line from (20, 5) to (0, 5) over a rectangle at (10, 0)
    // of 5 by 10 reports (10, 5) on the left edge. A line wholly inside crosses no edge and gives
    // 0.
    const juce::Line<float> edges[] = {line_of(l, t, r, t), line_of(l, t, l, b), line_of(r, t, r, b), line_of(l, b, r, b)};
    juce::Point<float> at;
    long crossed = 0;
    for (const auto &edge : edges) {
        if (line.intersects(edge, at)) {
            crossed = 1;
            break;
        }
    }
    // Written whether or not an edge was crossed, so the point has meaning only when the result is
    // 1.
    if (ix)
        *ix = at.x;
    if (iy)
        *iy = at.y;
    return crossed;
}

long jgraphics_points_on_same_side_of_line(double px, double py, double qx, double qy, double ux, double uy, double vx, double vy)
{
    // Which side of the line through u and v a point lies on; 0 on the line.
    auto side = [&](double x, double y) { return (vx - ux) * (y - uy) + (uy - vy) * (x - ux); };
    // Equal signs give a positive product. With u (0, 0) and v (10, 0) the side is 10 * y, so
    // heights 2 and 5 agree while 2 and -1 do not. A point on the line gives 0 and so shares a
    // side with nothing.
    return side(px, py) * side(qx, qy) > 0;
}

long jgraphics_rectintersectsrect(const t_rect *a, const t_rect *b)
{
    if (!a || !b)
        return 0;
    // The comparisons are strict, so rectangles that only touch along an edge do not intersect.
    const bool overlap = a->x + a->width > b->x && a->y + a->height > b->y && b->x + b->width > a->x &&
                         b->y + b->height > a->y;
    // True is -1 here, unlike the 1 of the point tests, so compare the result with 0.
    return overlap && a->width > 0 && a->height > 0 ? -1 : 0;
}

long jgraphics_rectcontainsrect(const t_rect *outer, const t_rect *inner)
{
    if (!outer || !inner)
        return 0;
    // Shared edges are allowed, so a rectangle contains itself.
    const bool within = inner->x >= outer->x && inner->x + inner->width <= outer->x + outer->width &&
                        inner->y >= outer->y && inner->y + inner->height <= outer->y + outer->height;
    return within ? -1 : 0;
}
