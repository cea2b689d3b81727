// Paths: building the current path under transforms, shapes, arcs (also
// under transforms), standalone paths and the geometric tests.
#include <cmath>
#include <vector>

#include "graphics_fixtures.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/jgraphics_juce.h"

namespace {

constexpr double pi = juce::MathConstants<double>::pi;

// Flattens the context's current path into a vector for the tests to index. The path copy and the
// element array both belong to the caller, so the elements are copied out before either is freed.
// An empty path gives a null array and a count of 0, which makes an empty vector.
std::vector<t_jgraphics_path_elem> elements(t_jgraphics *g)
{
    t_jpath *p = jgraphics_copy_path(g);
    t_jgraphics_path_elem *e = nullptr;
    const long n = jgraphics_path_getpathelems(p, &e);
    std::vector<t_jgraphics_path_elem> out(e, e + n);
    sysmem_freeptr(e);
    jgraphics_path_destroy(p);
    return out;
}

// Left-top and right-bottom corners as the fill extents report them. For an empty path x1 is
// greater than x2, so don't take a width from them unchecked.
struct Extents {
    double x1, y1, x2, y2;
};

// The extents come back in user coordinates, so the transform in force at the call matters as well
// as the path.
Extents extents(t_jgraphics *g)
{
    Extents e{};
    jgraphics_fill_extents(g, &e.x1, &e.y1, &e.x2, &e.y2);
    return e;
}

} // namespace

TEST(Path, NegativeRectangleFillsExactlyItsSquare)
{
    Canvas canvas(16, 16);
    // A width and height of -5 reach back from (10, 10) to (5, 5). The path then starts at the
    // square's left-top corner, not at the corner that was given.
    jgraphics_rectangle(canvas.g, 10, 10, -5, -5);
    const auto e = elements(canvas.g);
    ASSERT_EQ(e.size(), 5u); // left-top, right-top, right-bottom, left-bottom, close
    EXPECT_EQ(e[0].x1, 5);
    EXPECT_EQ(e[0].y1, 5);
    EXPECT_EQ(e[1].x1, 10);
    EXPECT_EQ(e[1].y1, 5);
    jgraphics_fill(canvas.g);
    const Bounds b = canvas.covered(254);
    EXPECT_EQ(b.x1, 5);
    EXPECT_EQ(b.y1, 5);
    EXPECT_EQ(b.x2, 10);
    EXPECT_EQ(b.y2, 10);
    // The edges lie on whole pixels, so 5 by 5 pixels are fully covered and the area can be
    // compared exactly.
    EXPECT_DOUBLE_EQ(canvas.area(), 25);
}

TEST(Path, ElementsOfMovesLinesAndClose)
{
    // A context over no surface still builds and measures paths, which is enough for tests that
    // look at no pixels.
    t_jgraphics *g = jgraphics_create(nullptr);
    jgraphics_move_to(g, 1, 2);
    jgraphics_line_to(g, 3, 4);
    jgraphics_line_to(g, 5, 6);
    jgraphics_close_path(g);
    const auto e = elements(g);
    ASSERT_EQ(e.size(), 4u);
    // Plain numbers instead of the enum's names: move is 0, line is 1 and close is 4, so
    // renumbering the enum would fail here.
    const int types[] = {0, 1, 1, 4};
    for (size_t i = 0; i < 4; i++)
        EXPECT_EQ(e[i].type, types[i]);
    EXPECT_EQ(e[1].x1, 3);
    EXPECT_EQ(e[1].x2, 0); // unused coordinates are 0
    EXPECT_EQ(e[3].x1, 0);

    // Without a fresh path the curve would follow on from the closed sub-path, and there would be
    // no implied starting move to count.
    jgraphics_new_path(g);
    jgraphics_curve_to(g, 1, 1, 2, 2, 3, 3);
    const auto c = elements(g);
    ASSERT_EQ(c.size(), 2u); // the toolkit starts the sub-path at the origin
    EXPECT_EQ(c[1].type, JGRAPHICS_PATH_CUBICTO);
    EXPECT_EQ(c[1].x3, 3);

    jgraphics_new_path(g);
    t_jpath *empty = jgraphics_copy_path(g);
    // A pointer that is not null to begin with shows that the call itself writes null for an empty
    // path. The elements helper relies on that, as it passes the pointer on to be read and freed.
    t_jgraphics_path_elem *none = reinterpret_cast<t_jgraphics_path_elem *>(1);
    EXPECT_EQ(jgraphics_path_getpathelems(empty, &none), 0);
    EXPECT_EQ(none, nullptr);
    jgraphics_path_destroy(empty);
    jgraphics_destroy(g);
}

TEST(Path, PointsEnterMappedByTheUserTransform)
{
    t_jgraphics *g = jgraphics_create(nullptr);
    // Points are stored already mapped: user (1, 1) is kept as (6, 6). The current point is mapped
    // back on the way out, so it reads (1, 1) again.
    jgraphics_translate(g, 5, 5);
    jgraphics_move_to(g, 1, 1);
    double x, y;
    jgraphics_get_current_point(g, &x, &y);
    EXPECT_DOUBLE_EQ(x, 1);
    EXPECT_DOUBLE_EQ(y, 1);
    EXPECT_EQ(elements(g)[0].x1, 6);
    jgraphics_rel_line_to(g, 2, 3);
    jgraphics_get_current_point(g, &x, nullptr);
    EXPECT_DOUBLE_EQ(x, 3);
    // The line ended at (1 + 2, 1 + 3) = (3, 4), and this move goes on to (4, 4). The curve's
    // three points are all offsets from there, not from each other, so it ends at (4 + 3, 4) = (7,
    // 4).
    jgraphics_rel_move_to(g, 1, 0);
    jgraphics_rel_curve_to(g, 1, 0, 2, 0, 3, 0);
    jgraphics_get_current_point(g, &x, &y);
    EXPECT_DOUBLE_EQ(x, 7);
    EXPECT_DOUBLE_EQ(y, 4);
    jgraphics_destroy(g);
}

TEST(Path, EllipseFollowsTheTransformAndOvalDoesNot)
{
    t_jgraphics *g = jgraphics_create(nullptr);
    jgraphics_translate(g, 100, 0);
    jgraphics_ellipse(g, 0, 0, 10, 10);
    t_jpath *p = jgraphics_copy_path(g);
    // The bounds are returned by value, so they stay usable after the path they came from is
    // destroyed.
    auto bounds = jgraphics_juce_path_from_path(p)->getBounds();
    EXPECT_NEAR(bounds.getX(), 100, 1e-3);
    EXPECT_NEAR(bounds.getRight(), 110, 1e-3);
    jgraphics_path_destroy(p);

    jgraphics_new_path(g);
    // The translation by 100 is still in force, yet the oval lands at 0 to 10: its coordinates are
    // taken as path coordinates.
    jgraphics_oval(g, 0, 0, 10, 10);
    p = jgraphics_copy_path(g);
    bounds = jgraphics_juce_path_from_path(p)->getBounds();
    EXPECT_NEAR(bounds.getX(), 0, 1e-2); // an arc: a polygon near the ellipse
    EXPECT_NEAR(bounds.getRight(), 10, 1e-2);
    jgraphics_path_destroy(p);
    jgraphics_destroy(g);
}

TEST(Path, ExtentsOfAnEmptyPathAreInsideOut)
{
    t_jgraphics *g = jgraphics_create(nullptr);
    Extents e = extents(g);
    // The smallest corner is set very high and the largest very low, so a caller can recognise an
    // empty path by x1 being greater than x2.
    EXPECT_EQ(e.x1, 1e9f);
    EXPECT_EQ(e.y1, 1e9f);
    EXPECT_EQ(e.x2, -1e9f);
    EXPECT_EQ(e.y2, -1e9f);
    // Under the scale the rectangle is stored from (2, 4) to (8, 12). The extents divide that back
    // to (1, 2) and (4, 6).
    jgraphics_scale(g, 2, 2);
    jgraphics_rectangle(g, 1, 2, 3, 4);
    e = extents(g); // back in user coordinates
    EXPECT_DOUBLE_EQ(e.x1, 1);
    EXPECT_DOUBLE_EQ(e.y1, 2);
    EXPECT_DOUBLE_EQ(e.x2, 4);
    EXPECT_DOUBLE_EQ(e.y2, 6);
    // Each output may be null, so a caller can ask for just the sides it needs.
    jgraphics_fill_extents(g, nullptr, nullptr, nullptr, nullptr);
    jgraphics_destroy(g);
}

TEST(Path, ArcsRunInTheirDirectionWithinOneTurn)
{
    // Every arc has its centre at the origin and a radius of 10. A length of -1 marks a case whose
    // shape is not checked. A sweep of more than a turn stops after one full circle, so the angle
    // 7 ends back at (10, 0) and not at the point for 7 radians.
    struct Case {
        double a1, a2;
        bool negative;
        double end_x, end_y, length;
    } cases[] = {
        {0, -pi / 2, false, 0, -10, 1.5 * pi * 10}, // raised to 3π/2: three quarters
        {0, 7, false, 10, 0, 2 * pi * 10},         // limited to a full circle
        {0, pi / 2, false, 0, 10, 0.5 * pi * 10},
        {0, pi / 2, true, 0, 10, 1.5 * pi * 10},   // backwards the long way
        {0, -20, true, 10, 0, 2 * pi * 10},
        {1e300, 0, false, std::nan(""), 0, -1},    // huge angles end, whatever they draw
        {0, 1e300, true, std::nan(""), 0, -1},
    };
    for (const auto &c : cases) {
        t_jgraphics *g = jgraphics_create(nullptr);
        if (c.negative)
            jgraphics_arc_negative(g, 0, 0, 10, c.a1, c.a2);
        else
            jgraphics_arc(g, 0, 0, 10, c.a1, c.a2);
        t_jpath *p = jgraphics_copy_path(g);
        juce::Path *jp = jgraphics_juce_path_from_path(p);
        // At 1e300 adding or taking away 2π no longer changes a double, so reducing such an angle
        // turn by turn would never end. For those cases, getting as far as the destroy calls is
        // the whole test.
        if (c.length >= 0) {
            const auto start = jp->getPointAlongPath(0), end = jp->getCurrentPosition();
            EXPECT_NEAR(start.x, 10, 1e-3) << c.a1 << " " << c.a2;
            EXPECT_NEAR(start.y, 0, 1e-3);
            EXPECT_NEAR(end.x, c.end_x, 1e-3) << c.a1 << " " << c.a2;
            EXPECT_NEAR(end.y, c.end_y, 1e-3);
            // The arc only approximates the circle, so its length is allowed one percent: about
            // 0.63 for the full circle's 62.8.
            EXPECT_NEAR(jgraphics_path_getlength(p), c.length, c.length * 0.01);
        }
        jgraphics_path_destroy(p);
        jgraphics_destroy(g);
    }
}

TEST(Path, ArcIsJoinedToTheCurrentPointByALine)
{
    t_jgraphics *g = jgraphics_create(nullptr);
    jgraphics_move_to(g, 0, 0);
    // The arc begins at (10, 0) while the current point is (0, 0), so a line to (10, 0) comes
    // before the arc's own elements.
    jgraphics_arc(g, 0, 0, 10, 0, pi / 2);
    auto e = elements(g);
    ASSERT_GE(e.size(), 3u);
    EXPECT_EQ(e[0].type, JGRAPHICS_PATH_MOVETO);
    EXPECT_EQ(e[1].type, JGRAPHICS_PATH_LINETO);
    EXPECT_NEAR(e[1].x1, 10, 1e-4);
    jgraphics_new_path(g);
    jgraphics_piesegment(g, 0, 0, 10, 0, pi / 2, 0);
    jgraphics_arc(g, 0, 0, 5, 0, pi); // joins the pie's end
    e = elements(g);
    // The pie brings the one move. A second would mean that the arc had started a sub-path of its
    // own instead of joining on.
    int moves = 0;
    for (const auto &el : e)
        moves += el.type == JGRAPHICS_PATH_MOVETO;
    EXPECT_EQ(moves, 1);
    jgraphics_destroy(g);
}

// Mended: an arc under a transform no longer remaps the whole path, so
// earlier points stay exactly where they were, even under a singular
// transform.
TEST(Path, ArcUnderATransformLeavesEarlierPointsAlone)
{
    t_jgraphics *g = jgraphics_create(nullptr);
    jgraphics_rotate(g, 0.3);
    jgraphics_scale(g, 3, 0.7);
    jgraphics_move_to(g, 1.1, 2.3);
    for (int i = 0; i < 50; i++)
        jgraphics_line_to(g, 1.1 + i * 0.37, 2.3 - i * 0.11);
    const auto before = elements(g);
    // Many arcs, so that even a tiny rounding error for each one would add up. This is why the
    // earlier points are compared for equality and not within a tolerance.
    for (int i = 0; i < 20; i++)
        jgraphics_arc(g, 4, 4, 2, 0, 1);
    const auto after = elements(g);
    for (size_t i = 0; i < before.size(); i++) {
        EXPECT_EQ(after[i].x1, before[i].x1) << i;
        EXPECT_EQ(after[i].y1, before[i].y1) << i;
    }
    // Arcs map through the transform: its first point is user (6, 4).
    double x = 6, y = 4;
    jgraphics_user_to_device(g, &x, &y);
    // The first element past the old end is the line that joins the last point to the arc's start,
    // so its end is that start: centre (4, 4) plus radius 2 at angle 0.
    EXPECT_NEAR(after[before.size()].x1, x, 1e-4);
    EXPECT_NEAR(after[before.size()].y1, y, 1e-4);

    // With x scaled by 0 the transform has no inverse, so the earlier points can't survive a trip
    // to user coordinates and back. They must not be touched at all.
    jgraphics_scale(g, 0, 1); // singular
    jgraphics_arc(g, 0, 0, 5, 0, 1);
    const auto singular = elements(g);
    for (size_t i = 0; i < after.size(); i++)
        EXPECT_EQ(singular[i].x1, after[i].x1) << i;
    jgraphics_destroy(g);
}

TEST(Path, UnstorablePointsAddNothing)
{
    // All these calls share one path that starts empty, so the single check at the end covers each
    // of them: one stray element from any call fails it.
    t_jgraphics *g = jgraphics_create(nullptr);
    jgraphics_move_to(g, NAN, 0);
    jgraphics_line_to(g, INFINITY, 0);
    // Only the last coordinate is bad here, as with the triangle's third corner below. A shape is
    // dropped whole, never added up to its first bad point.
    jgraphics_curve_to(g, 0, 0, 1, 1, 2, NAN);
    jgraphics_rectangle(g, 0, 0, 1e300, 1);
    // 1e7 would fit in a float, yet it is refused too: the limit on coordinates lies well below
    // the largest float.
    jgraphics_rectangle(g, 0, 0, 1e7, 1);
    jgraphics_ellipse(g, NAN, 0, 1, 1);
    jgraphics_oval(g, 0, 0, INFINITY, 1);
    jgraphics_triangle(g, 0, 0, 1, 1, 1e30, 0);
    jgraphics_arc(g, 0, 0, 1e30, 0, 1);
    jgraphics_arc(g, 0, 0, NAN, 0, 1);
    jgraphics_piesegment(g, 0, 0, 10, 0, NAN, 0);
    jgraphics_rectangle_rounded(g, 0, 0, 10, 10, NAN, 2);
    jgraphics_bubble(g, 0, 0, 1e39, 20, 4, 0, 0, JGRAPHICS_BUBBLE_SIDE_TOP, 0.5, 10);
    jgraphics_scale(g, 1e30, 1);
    // The mapped value counts as well: 1e20 scaled by 1e30 is 1e50, far beyond the largest float
    // of about 3.4e38.
    jgraphics_move_to(g, 1e20, 0);
    EXPECT_TRUE(elements(g).empty());
    jgraphics_destroy(g);
}

TEST(Path, RoundedRectangleStaysInsideItsBox)
{
    Canvas canvas(40, 30);
    jgraphics_rectangle_rounded(canvas.g, 5, 5, 30, 20, 10, 10);
    jgraphics_fill(canvas.g);
    const Bounds b = canvas.covered();
    EXPECT_EQ(b.x1, 5);
    EXPECT_EQ(b.y1, 5);
    EXPECT_EQ(b.x2, 35);
    EXPECT_EQ(b.y2, 25);
    // The four corners lose (1 - π/4) of a 5-radius square each.
    const double want = 30 * 20 - 4 * (25 - pi * 25 / 4);
    // The wanted area is about 578.5. Two percent of it is about 11.6, less than the 21.5 that the
    // corners take away, so a rectangle with square corners (600) would fail.
    EXPECT_NEAR(canvas.area(), want, want * 0.02);
    // The corner circle has its centre at (10, 10) and a radius of 5. The nearest point of this
    // pixel, (6, 6), is about 5.66 away, so the pixel stays wholly uncovered.
    EXPECT_EQ(canvas.alpha(5, 5), 0);

    Canvas square(20, 20);
    jgraphics_rectangle_rounded(square.g, 2, 2, 10, 10, 0, 0); // no corners: a plain rectangle
    jgraphics_fill(square.g);
    EXPECT_DOUBLE_EQ(square.area(), 100);
}

TEST(Path, BubbleCarriesItsArrowOnItsSide)
{
    // The body spans 15 to 45 both ways, and each tip lies 13 pixels outside the middle of the
    // side that carries the arrow.
    struct Case {
        t_jgraphics_bubble_side side;
        double tip_x, tip_y;
    } cases[] = {{JGRAPHICS_BUBBLE_SIDE_TOP, 30, 2},
                 {JGRAPHICS_BUBBLE_SIDE_BOTTOM, 30, 58},
                 {JGRAPHICS_BUBBLE_SIDE_LEFT, 2, 30},
                 {JGRAPHICS_BUBBLE_SIDE_RIGHT, 58, 30}};
    for (const auto &c : cases) {
        Canvas canvas(60, 60);
        jgraphics_bubble(canvas.g, 15, 15, 30, 30, 5, c.tip_x, c.tip_y, c.side, 0.5, 10);
        jgraphics_fill(canvas.g);
        const Bounds b = canvas.covered(0);
        // Clamping to the body's edge lets one set of checks serve all four sides. With the tip at
        // x = 2 the left bound must be 2; with the tip at x = 30 both sides become 15, which only
        // says that nothing sticks out on the left.
        EXPECT_EQ(std::min(b.x1, 15), static_cast<int>(std::min(c.tip_x, 15.0))) << c.side;
        EXPECT_EQ(std::max(b.x2, 45), static_cast<int>(std::max(c.tip_x, 45.0))) << c.side;
        EXPECT_EQ(std::min(b.y1, 15), static_cast<int>(std::min(c.tip_y, 15.0))) << c.side;
        EXPECT_EQ(std::max(b.y2, 45), static_cast<int>(std::max(c.tip_y, 45.0))) << c.side;
        EXPECT_EQ(canvas.alpha(30, 30), 255);
    }
    t_jgraphics *g = jgraphics_create(nullptr);
    jgraphics_bubble(g, 0, 0, 1, 20, 2, 0, 0, JGRAPHICS_BUBBLE_SIDE_TOP, 0.5, 5); // too narrow: nothing
    EXPECT_TRUE(elements(g).empty());
    jgraphics_destroy(g);
}

TEST(Geometry, PointInRectangleIsHalfOpen)
{
    // The left and top edges belong to the rectangle and the right and bottom ones don't, so
    // rectangles side by side never share a point. NaN counts as outside.
    const t_rect r = {0, 0, 10, 10};
    struct Case {
        double x, y;
        long in;
    } cases[] = {{0, 0, 1}, {9.99, 5, 1}, {10, 5, 0}, {5, 10, 0}, {-0.01, 5, 0}, {NAN, 5, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(jgraphics_ptinrect(r, c.x, c.y), c.in) << c.x << "," << c.y;
}

TEST(Geometry, PointInRoundedRectangle)
{
    const t_rect r = {0, 0, 100, 20};
    EXPECT_EQ(jgraphics_ptinroundedrect(r, 3, 10, 10, 2), 1);  // inside by the height test
    EXPECT_EQ(jgraphics_ptinroundedrect(r, 50, 1, 10, 2), 1);  // inside by the width test
    // This point and (5, 1.5) pass neither of the two simple tests, so the corner path alone
    // decides between them.
    EXPECT_EQ(jgraphics_ptinroundedrect(r, 1, 1, 10, 2), 0);   // cut off by the corner path
    EXPECT_EQ(jgraphics_ptinroundedrect(r, 5, 1.5, 10, 2), 1); // inside the corner path
    // The right edge at x = 100 is outside, as it is for a plain rectangle.
    EXPECT_EQ(jgraphics_ptinroundedrect(r, 100, 10, 10, 2), 0);
}

TEST(Geometry, LineAgainstRectangleFindsTheFirstEdge)
{
    const t_rect r = {0, 0, 10, 10};
    // Neither -1 lies on an edge, so the checks below prove that the outputs were written.
    double ix = -1, iy = -1;
    EXPECT_EQ(jgraphics_line_intersects_rect(5, -5, 5, 5, r, &ix, &iy), 1); // the top
    EXPECT_NEAR(ix, 5, 1e-5);
    EXPECT_NEAR(iy, 0, 1e-5);
    EXPECT_EQ(jgraphics_line_intersects_rect(-5, 5, 5, 5, r, &ix, &iy), 1); // the left
    EXPECT_NEAR(ix, 0, 1e-5);
    // A line wholly inside crosses no edge, so the answer is 0: this tests the outline, not the
    // area.
    EXPECT_EQ(jgraphics_line_intersects_rect(2, 2, 3, 3, r, &ix, &iy), 0);
    EXPECT_EQ(jgraphics_line_intersects_rect(2, 2, 3, 3, r, nullptr, nullptr), 0);
}

TEST(Geometry, SameSideOfALine)
{
    // The line runs along the x axis through (0, 0) and (1, 0). It counts as endless, since the
    // second point at x = 5 lies beyond both of them. A point on the line is on neither side, so
    // the answer is then 0.
    EXPECT_EQ(jgraphics_points_on_same_side_of_line(0, 1, 5, 2, 0, 0, 1, 0), 1);
    EXPECT_EQ(jgraphics_points_on_same_side_of_line(0, 1, 5, -2, 0, 0, 1, 0), 0);
    EXPECT_EQ(jgraphics_points_on_same_side_of_line(0, 0, 5, 2, 0, 0, 1, 0), 0); // on the line
}

TEST(Geometry, InFillAndLineCrossingUseTheTransform)
{
    t_jgraphics *g = jgraphics_create(nullptr);
    jgraphics_rectangle(g, 10, 10, 10, 10);
    EXPECT_EQ(jgraphics_in_fill(g, 15, 15), 1);
    EXPECT_EQ(jgraphics_in_fill(g, 5, 5), 0);
    // The square was stored before the translation and stays at 10 to 20. From here on only the
    // points asked about are mapped.
    jgraphics_translate(g, 10, 10); // user (5, 5) is path (15, 15)
    EXPECT_EQ(jgraphics_in_fill(g, 5, 5), 1);
    // In path coordinates this runs from (0, 15) to (30, 15), straight through the square. The
    // next one runs from (0, 5) to (5, 5) and misses it.
    EXPECT_EQ(jgraphics_path_intersects_line(g, -10, 5, 20, 5), 1);
    EXPECT_EQ(jgraphics_path_intersects_line(g, -10, -5, -5, -5), 0);
    EXPECT_EQ(jgraphics_in_fill(g, NAN, 5), 0);
    jgraphics_destroy(g);
}

TEST(PathObject, StrokeMeasureAndSearch)
{
    t_jgraphics *g = jgraphics_create(nullptr);
    jgraphics_move_to(g, 0, 0);
    jgraphics_line_to(g, 100, 0);
    t_jpath *line = jgraphics_copy_path(g);
    EXPECT_NEAR(jgraphics_path_getlength(line), 100, 1e-3);
    double x = 0, y = 0;
    jgraphics_path_getpointalongpath(line, 25, &x, &y);
    EXPECT_NEAR(x, 25, 1e-4);
    double px = 0, py = 0;
    // The return value is the distance along the path to the nearest point, 40, and not the
    // distance of 7 from the path. The point itself comes back through the last two arguments.
    EXPECT_NEAR(jgraphics_path_getnearestpoint(line, 40, 7, &px, &py), 40, 1e-3);
    EXPECT_NEAR(px, 40, 1e-3);
    EXPECT_NEAR(py, 0, 1e-3);
    EXPECT_EQ(jgraphics_path_intersectsline(line, 50, -5, 50, 5), 1);
    EXPECT_EQ(jgraphics_path_intersectsline(line, 50, 1, 50, 5), 0);

    // A width of 4 puts 2 on either side of the line, so y runs from -2 to 2. A butt cap ends at
    // the line's end, x = 0, while the square cap below adds half the width and begins at -2.
    t_jpath *outline = jgraphics_path_createstroked(line, 4, JGRAPHICS_LINE_JOIN_MITER, JGRAPHICS_LINE_CAP_BUTT);
    const auto b = jgraphics_juce_path_from_path(outline)->getBounds();
    EXPECT_NEAR(b.getY(), -2, 1e-4);
    EXPECT_NEAR(b.getBottom(), 2, 1e-4);
    EXPECT_NEAR(b.getX(), 0, 1e-4);
    t_jpath *capped = jgraphics_path_createstroked(line, 4, JGRAPHICS_LINE_JOIN_ROUND, JGRAPHICS_LINE_CAP_SQUARE);
    EXPECT_NEAR(jgraphics_juce_path_from_path(capped)->getBounds().getX(), -2, 1e-4);
    EXPECT_EQ(jgraphics_path_createstroked(line, NAN, JGRAPHICS_LINE_JOIN_MITER, JGRAPHICS_LINE_CAP_BUTT), nullptr);
    EXPECT_EQ(jgraphics_path_createstroked(nullptr, 1, JGRAPHICS_LINE_JOIN_MITER, JGRAPHICS_LINE_CAP_BUTT), nullptr);

    jgraphics_new_path(g);
    jgraphics_translate(g, 0, 10);
    // The outline's top at -2 is stored as -2 + 10 = 8. The extents take the translation off again
    // and report -2, while the copied path shows the stored 8.
    jgraphics_append_path(g, outline); // mapped by user
    EXPECT_NEAR(extents(g).y1, -2, 1e-4);
    t_jpath *appended = jgraphics_copy_path(g);
    EXPECT_NEAR(jgraphics_juce_path_from_path(appended)->getBounds().getY(), 8, 1e-4);

    jgraphics_new_path(g);
    jgraphics_rectangle(g, 0, 0, 10, 10);
    // Rounding changes the context's current path in place. Each curve is shorter than the corner
    // it replaces, so the length drops below the square's 40.
    jgraphics_path_roundcorners(g, 3);
    t_jpath *rounded = jgraphics_copy_path(g);
    EXPECT_LT(jgraphics_path_getlength(rounded), 40);
    // Each of these is a separate object owned by the test. None was affected when the context
    // started a new path, and each needs its own destroy.
    for (t_jpath *p : {line, outline, capped, appended, rounded})
        jgraphics_path_destroy(p);
    jgraphics_path_destroy(nullptr);
    EXPECT_EQ(jgraphics_path_getlength(nullptr), 0);
    jgraphics_destroy(g);
}

// Mended: corner rounding once wrote over the close of a sub-path that a
// line followed, and read past a path's end after a final move.
TEST(Path, RoundedCornersKeepEverySubPathWhole)
{
    t_jgraphics *g = jgraphics_create(nullptr);
    jgraphics_rectangle(g, 0, 0, 10, 10);
    // Closing takes the current point back to the sub-path's start at (0, 0), so this line ends at
    // (0, 20).
    jgraphics_rel_line_to(g, 0, 20); // from the rectangle's start, after its close
    jgraphics_move_to(g, 50, 50);
    jgraphics_path_roundcorners(g, 3);
    const auto e = elements(g);
    ASSERT_GE(e.size(), 4u);
    EXPECT_EQ(e.back().type, JGRAPHICS_PATH_MOVETO); // the last move is kept
    EXPECT_EQ(e.back().x1, 50);
    int closes = 0;
    for (const auto &el : e)
        closes += el.type == JGRAPHICS_PATH_CLOSEPATH;
    EXPECT_EQ(closes, 1);
    // The element just before the final move is the end of the open line. It has no corner to
    // round, so it must still be exactly (0, 20).
    const auto &line_end = e[e.size() - 2];
    EXPECT_EQ(line_end.type, JGRAPHICS_PATH_LINETO);
    EXPECT_EQ(line_end.x1, 0);
    EXPECT_EQ(line_end.y1, 20);
    jgraphics_set_line_width(g, 2);
    // Nothing is checked after this: the rounded path, with its trailing move, only has to get
    // through a stroke.
    jgraphics_stroke(g);
    jgraphics_destroy(g);
}
