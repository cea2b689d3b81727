// Filling, stroking, dashes, painting, clipping and the fast calls; a kept
// path filled as its copy into the current path would be.
#include <chrono>

#include "graphics_fixtures.h"
#include "vyl/internal/jgraphics_draw.h"
#include "vyl/internal/jgraphics_path.h"

namespace {

// The covered height of one pixel column: the stroke's width across a
// horizontal line.
double column_coverage(const Canvas &c, int x)
{
    // Partly covered pixels count by their alpha: a line of width 1 lying half on each of two rows
    // adds 0.5 + 0.5 = 1.
    double sum = 0;
    for (int y = 0; y < c.image().getHeight(); y++)
        sum += c.image().getPixelAt(x, y).getAlpha() / 255.0;
    return sum;
}

// Only adds the line to the current path, so the caller can choose between stroke and
// stroke_preserve.
void horizontal_line(t_jgraphics *g, double x1, double x2, double y)
{
    jgraphics_move_to(g, x1, y);
    jgraphics_line_to(g, x2, y);
}

} // namespace

TEST(Stroke, WidthFollowsTheTransformScale)
{
    // Under an uneven scale of 3 by 1 the expected width is the square root of (9 + 1) / 2, about
    // 2.236: the root mean square of the two scales.
    struct Case {
        double sx, sy, width;
    } cases[] = {{1, 1, 1}, {3, 3, 3}, {3, 1, 2.236}, {1, 1, 0.5}};
    for (const auto &c : cases) {
        Canvas canvas(80, 40);
        jgraphics_scale(canvas.g, c.sx, c.sy);
        // The last case strokes at width 0.5; the others use width 1, so that the scale alone
        // makes up their expected width.
        jgraphics_set_line_width(canvas.g, c.width == 0.5 ? 0.5 : 1);
        // Dividing by sy puts the line at device y = 20.5 for every scale, the middle of pixel row
        // 20.
        horizontal_line(canvas.g, 2, 20, 20 / c.sy + 0.5 / c.sy);
        jgraphics_stroke(canvas.g);
        // Column 10 * sx is well inside the line, which runs from 2 * sx to 20 * sx, so the ends
        // do not affect the sum.
        EXPECT_NEAR(column_coverage(canvas, static_cast<int>(10 * c.sx)), c.width, 0.02 * c.width + 0.01) << c.sx << " x " << c.sy;
    }
}

TEST(Stroke, SettingsAreStoredAndNonsenseRefused)
{
    t_jgraphics *g = jgraphics_create(nullptr);
    jgraphics_set_line_width(g, 2.5);
    // NaN and negative widths are refused, not clamped, so the 2.5 set before them stays.
    jgraphics_set_line_width(g, NAN);
    jgraphics_set_line_width(g, -1);
    EXPECT_EQ(jgraphics_get_line_width(g), 2.5);
    jgraphics_set_line_cap(g, JGRAPHICS_LINE_CAP_ROUND);
    jgraphics_set_line_join(g, JGRAPHICS_LINE_JOIN_BEVEL);
    jgraphics_set_fill_rule(g, JGRAPHICS_FILL_RULE_EVEN_ODD);
    EXPECT_EQ(jgraphics_get_line_cap(g), JGRAPHICS_LINE_CAP_ROUND);
    EXPECT_EQ(jgraphics_get_line_join(g), JGRAPHICS_LINE_JOIN_BEVEL);
    EXPECT_EQ(jgraphics_get_fill_rule(g), JGRAPHICS_FILL_RULE_EVEN_ODD);
    jgraphics_destroy(g);
}

TEST(Stroke, CapsReachBeyondTheEnds)
{
    // Butt ends stop at the line's start, x = 10. Square and round ends add half the width, 8 / 2
    // = 4, and so reach x = 6.
    struct Case {
        t_jgraphics_line_cap cap;
        int left;
    } cases[] = {{JGRAPHICS_LINE_CAP_BUTT, 10}, {JGRAPHICS_LINE_CAP_SQUARE, 6}, {JGRAPHICS_LINE_CAP_ROUND, 6}};
    for (const auto &c : cases) {
        Canvas canvas(40, 20);
        jgraphics_set_line_width(canvas.g, 8);
        jgraphics_set_line_cap(canvas.g, c.cap);
        horizontal_line(canvas.g, 10, 30, 10);
        jgraphics_stroke(canvas.g);
        EXPECT_EQ(canvas.covered().x1, c.left) << c.cap;
    }
}

TEST(Stroke, DashesLeaveGapsUntilTurnedOff)
{
    Canvas canvas(40, 10);
    // Four pixels on and four off, starting at offset 0: the 32-pixel line holds exactly four such
    // periods.
    const double lengths[] = {4, 4};
    jgraphics_set_dash(canvas.g, lengths, 2, 0);
    jgraphics_set_line_width(canvas.g, 2);
    horizontal_line(canvas.g, 0, 32, 5);
    jgraphics_stroke(canvas.g);
    EXPECT_EQ(canvas.row(5, 0, 32), "####....####....####....####....");

    Canvas solid(40, 10);
    jgraphics_set_dash(solid.g, lengths, 2, 0);
    // A count of 0 turns dashing off even though the array is given.
    jgraphics_set_dash(solid.g, lengths, 0, 0);
    jgraphics_set_line_width(solid.g, 2);
    horizontal_line(solid.g, 0, 32, 5);
    jgraphics_stroke(solid.g);
    EXPECT_EQ(solid.row(5, 0, 32), std::string(32, '#'));
}

TEST(Stroke, DashLengthsScaleWithTheUserTransform)
{
    Canvas canvas(40, 20);
    const double lengths[] = {2, 2};
    jgraphics_set_dash(canvas.g, lengths, 2, 0);
    // Dash lengths are in user units: 2 becomes 4 device pixels, and the line from 0 to 16 at y =
    // 5 runs from 0 to 32 on row 10.
    jgraphics_scale(canvas.g, 2, 2);
    horizontal_line(canvas.g, 0, 16, 5);
    jgraphics_stroke(canvas.g);
    EXPECT_EQ(canvas.row(10, 0, 32), "####....####....####....####....");
}

TEST(Stroke, DashArraysThatCannotAdvanceAreRefused)
{
    // Lengths that add up to 0 would never move along the line, and a negative or NaN length has
    // no place on it.
    const double zero[] = {0, 0}, negative[] = {-1, 3}, nan[] = {NAN, 2}, good[] = {3, 1};
    Canvas canvas(40, 10);
    jgraphics_set_dash(canvas.g, good, 2, 0);
    for (const double *bad : {zero, negative, nan})
        jgraphics_set_dash(canvas.g, bad, 2, 0); // each refused: the good dashes stay
    // A null array with a count above 0 is refused as well and does not turn dashing off: the row
    // still shows three on, one off.
    jgraphics_set_dash(canvas.g, nullptr, 3, 0);
    jgraphics_set_line_width(canvas.g, 2);
    horizontal_line(canvas.g, 0, 8, 5);
    jgraphics_stroke(canvas.g);
    EXPECT_EQ(canvas.row(5, 0, 8), "###.###.");
}

TEST(Stroke, DashesTooShortForTheLineDrawNothingAndReturn)
{
    Canvas canvas(40, 10);
    // A period of 2e-9 on a line of 1e6 would take 5e14 dashes, so the stroke has to give up
    // before it starts to build them.
    const double tiny[] = {1e-9, 1e-9};
    jgraphics_set_dash(canvas.g, tiny, 2, 0);
    horizontal_line(canvas.g, 0, 1e6, 5);
    const auto start = std::chrono::steady_clock::now();
    jgraphics_stroke(canvas.g);
    // The limit is generous for slow machines, yet far below the time that drawing the dashes one
    // by one would take.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // Giving up means drawing nothing, not falling back to a solid line.
    EXPECT_EQ(canvas.area(), 0);
}

TEST(Stroke, PreserveKeepsThePathForASecondStroke)
{
    Canvas canvas(20, 10);
    jgraphics_set_source_rgba(canvas.g, 0, 0, 0, 0.5);
    jgraphics_set_line_width(canvas.g, 2);
    horizontal_line(canvas.g, 0, 20, 5);
    // Keeps the path, so that the next stroke draws the same line again. That one drops it.
    jgraphics_stroke_preserve(canvas.g);
    jgraphics_stroke(canvas.g);
    EXPECT_NEAR(canvas.alpha(10, 5), 191, 2); // half, then half over half
    double x1, y1, x2, y2;
    // An empty path reports an inside-out box, with its left edge beyond its right.
    jgraphics_fill_extents(canvas.g, &x1, &y1, &x2, &y2);
    EXPECT_GT(x1, x2); // emptied
    // The path is empty by now and one alpha is NaN; these calls only have to return.
    jgraphics_stroke_with_alpha(canvas.g, 0.5);
    jgraphics_stroke_preserve_with_alpha(canvas.g, NAN);
}

TEST(Fill, EvenOddRuleLeavesTheInnerSquareOpen)
{
    for (auto rule : {JGRAPHICS_FILL_RULE_WINDING, JGRAPHICS_FILL_RULE_EVEN_ODD}) {
        Canvas canvas(20, 20);
        jgraphics_set_fill_rule(canvas.g, rule);
        jgraphics_rectangle(canvas.g, 0, 0, 20, 20);
        // Both rectangles run the same way round, so the inner area is wound twice: non-zero,
        // hence filled, by the winding rule, but even, hence open, by the other. The rim at (2, 2)
        // is wound once and filled by both.
        jgraphics_rectangle(canvas.g, 5, 5, 10, 10);
        jgraphics_fill_preserve(canvas.g);
        EXPECT_EQ(canvas.alpha(10, 10), rule == JGRAPHICS_FILL_RULE_WINDING ? 255 : 0);
        EXPECT_EQ(canvas.alpha(2, 2), 255);
    }
}

TEST(Fill, EllipseCoverageMatchesItsArea)
{
    Canvas canvas(64, 64);
    // The box runs from (10.3, 12.6) to (50.3, 42.6), so the outermost pixels may be covered too
    // faintly to count; hence the tolerance of one on each side.
    jgraphics_ellipse(canvas.g, 10.3, 12.6, 40, 30);
    jgraphics_fill(canvas.g);
    const Bounds b = canvas.covered();
    EXPECT_NEAR(b.x1, 10, 1);
    EXPECT_NEAR(b.x2, 51, 1);
    EXPECT_NEAR(b.y1, 13, 1);
    EXPECT_NEAR(b.y2, 43, 1);
    // The radii are half the box, 20 and 15, which gives an area of about 942 pixels.
    const double want = juce::MathConstants<double>::pi * 20 * 15;
    EXPECT_NEAR(canvas.area(), want, want * 0.02);
}

TEST(Paint, FillsTheClipRegionAndClipsUndoWithRestore)
{
    Canvas canvas(20, 20);
    t_jgraphics *g = canvas.g;
    // Clipping can only shrink the region, so the state is saved first; the restore is what brings
    // the whole canvas back.
    jgraphics_save(g);
    jgraphics_clip(g, 0, 0, 5, 5);
    jgraphics_set_source_rgba(g, 1, 0, 0, 1);
    jgraphics_paint(g);
    EXPECT_EQ(canvas.raw(4, 4), 0xffff0000u);
    EXPECT_EQ(canvas.alpha(5, 5), 0);
    jgraphics_restore(g);
    jgraphics_set_source_rgba(g, 0, 0, 1, 1);
    // Painting after the restore must also cover the red corner, which shows that no part of the
    // old clip is left.
    jgraphics_paint_with_alpha(g, 1);
    EXPECT_EQ(canvas.raw(15, 15), 0xff0000ffu);
    EXPECT_EQ(canvas.raw(4, 4), 0xff0000ffu);
}

TEST(Paint, ClipFollowsTheTransformAndOnlyShrinks)
{
    Canvas canvas(20, 20);
    t_jgraphics *g = canvas.g;
    jgraphics_translate(g, 10, 10);
    // The translation puts this clip at (10, 10)-(15, 15) on the device. The next one becomes (0,
    // 0)-(12, 12), and the two overlap in a square of 2 x 2 pixels.
    jgraphics_clip(g, 0, 0, 5, 5);
    jgraphics_clip(g, -10, -10, 12, 12); // meets the first in (10, 10)-(12, 12)
    jgraphics_clip(g, NAN, 0, 1, 1);     // ignored
    jgraphics_set_source_rgba(g, 1, 0, 0, 1);
    jgraphics_paint(g);
    const Bounds b = canvas.covered();
    EXPECT_EQ(b.x1, 10);
    EXPECT_EQ(b.y1, 10);
    EXPECT_EQ(b.x2, 12);
    EXPECT_EQ(b.y2, 12);
    // Far larger than device coordinates can hold; nothing is checked afterwards, as the call only
    // has to return.
    jgraphics_clip(g, 0, 0, 1e30, 1e30);
}

TEST(Fast, RectanglesPaintTheLastSolidColourWholePixels)
{
    Canvas canvas(20, 20);
    t_jgraphics *g = canvas.g;
    jgraphics_set_source_rgba(g, 1, 0, 0, 1);
    // The gradient becomes the source after the red was set. The fast rectangle must still come
    // out red, since it goes by the last solid colour and not by the current source.
    t_jpattern *grad = jgraphics_pattern_create_linear(0, 0, 20, 0);
    jgraphics_pattern_add_color_stop_rgba(grad, 0, 0, 1, 0, 1);
    jgraphics_pattern_add_color_stop_rgba(grad, 1, 0, 0, 1, 1);
    jgraphics_set_source(g, grad);
    jgraphics_pattern_destroy(grad);
    // Halves round up, so 2.5 becomes 3 while 2.4 becomes 2. The pixels 3 to 6 across and 2 to 5
    // down are covered whole, 16 in all, with no soft edges.
    jgraphics_rectangle_fill_fast(g, 2.5, 2.4, 4, 4); // rounds to (3, 2, 4, 4)
    EXPECT_EQ(canvas.raw(3, 2), 0xffff0000u);
    EXPECT_EQ(canvas.raw(6, 5), 0xffff0000u);
    EXPECT_EQ(canvas.alpha(2, 2), 0);
    EXPECT_EQ(canvas.alpha(7, 2), 0);
    EXPECT_DOUBLE_EQ(canvas.area(), 16);
    // Zero, negative and NaN geometry leaves the area at 16.
    jgraphics_rectangle_fill_fast(g, 10, 10, 0, 5); // nothing
    jgraphics_rectangle_fill_fast(g, 10, 10, -3, 5);
    jgraphics_rectangle_fill_fast(g, NAN, 10, 3, 5);
    EXPECT_DOUBLE_EQ(canvas.area(), 16);
}

TEST(Fast, OutlineAndLine)
{
    Canvas canvas(20, 20);
    t_jgraphics *g = canvas.g;
    jgraphics_set_source_rgba(g, 0, 0, 0, 1);
    // The outline lies inside the rectangle, on pixels 2 to 11. One pixel thick, it covers 10 * 10
    // - 8 * 8 = 36.
    jgraphics_rectangle_draw_fast(g, 2, 2, 10, 10, 1);
    EXPECT_EQ(canvas.alpha(2, 2), 255);
    EXPECT_EQ(canvas.alpha(11, 11), 255);
    EXPECT_EQ(canvas.alpha(12, 12), 0); // inside the edges
    EXPECT_EQ(canvas.alpha(6, 6), 0);
    EXPECT_DOUBLE_EQ(canvas.area(), 36);

    Canvas line(20, 20);
    jgraphics_scale(line.g, 2, 2);
    jgraphics_line_draw_fast(line.g, 1, 5, 9, 5, 1); // device (2, 10)-(18, 10), 2 wide
    EXPECT_NEAR(column_coverage(line, 10), 2, 0.05);
    // An infinite end only has to be survived; nothing is checked after it.
    jgraphics_line_draw_fast(line.g, 1, 5, INFINITY, 5, 1);
}

TEST(Fast, DiagonalStripesCoverTheArea)
{
    Canvas canvas(40, 20);
    jgraphics_diagonal_line_fill(canvas.g, 2, 0, 0, 40, 20);
    const double covered = canvas.area();
    // Two pixels in five would be a share of 0.4. The bounds leave room for the diagonal and for
    // stripes cut off at the edges.
    EXPECT_GT(covered, 40 * 20 * 0.2); // 2-pixel stripes every 5 pixels ...
    EXPECT_LT(covered, 40 * 20 * 0.6);
    EXPECT_GT(canvas.alpha(0, 0) + canvas.alpha(1, 0), 0);

    Canvas none(20, 20);
    jgraphics_diagonal_line_fill(none.g, 0, 0, 0, 20, 20);
    // Stripes this thin would number about 1e18 across the area, so the call has to refuse them
    // rather than loop. The zero width and the NaN height around it draw nothing either.
    jgraphics_diagonal_line_fill(none.g, 1e-12, 0, 0, 1e6, 1);
    jgraphics_diagonal_line_fill(none.g, 2, 0, 0, 20, NAN);
    EXPECT_EQ(none.area(), 0);
    double x = 1, y = 1;
    jgraphics_user_to_device(none.g, &x, &y); // the state is back as it was
    EXPECT_EQ(x, 1);
}

// Every stripe is dashed like any stroke, so the dashes of the whole fill
// count against one stroke's bound: many stripes of fine dashes draw
// nothing at once instead of working for minutes.
TEST(Fast, DashedStripesNeedingTooManyDashesDrawNothing)
{
    Canvas coarse(40, 20);
    double lengths[] = {4, 2};
    // A control with ordinary dashes: it shows that dashed stripes do draw, so the empty canvas
    // below comes from the bound alone.
    jgraphics_set_dash(coarse.g, lengths, 2, 0);
    jgraphics_diagonal_line_fill(coarse.g, 2, 0, 0, 40, 20);
    EXPECT_GT(coarse.area(), 0);

    Canvas fine(40, 20);
    double tiny[] = {1e-4, 1e-4}; // thousands of dashes in each of thousands of stripes
    jgraphics_set_dash(fine.g, tiny, 2, 0);
    jgraphics_diagonal_line_fill(fine.g, 0.01, 0, 0, 40, 20);
    EXPECT_EQ(fine.area(), 0);
}

TEST(Fill, ShapesBeyondTheRasterisersReachDrawNothing)
{
    t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 8, 8);
    // At this zoom the 100-unit rectangle reaches 1e8 device pixels. No pixel is checked here: the
    // fill and the stroke only have to come back.
    t_jgraphics *g = jgraphics_create_zoomed(s, 1e6); // every device point far out
    jgraphics_rectangle(g, 0, 0, 100, 100);
    jgraphics_fill_preserve(g);
    jgraphics_stroke(g);
    jgraphics_destroy(g);

    Canvas canvas(20, 20);
    // Ten dash lengths cover the line, so here the width and not the number of dashes is what
    // stops the stroke.
    const double dashes[] = {1e5, 1e5};
    jgraphics_set_dash(canvas.g, dashes, 2, 0);
    jgraphics_set_line_width(canvas.g, 2e6); // wider than any stroke is drawn
    horizontal_line(canvas.g, 0, 1e6, 5);
    // The path is kept for the second stroke, which tries the same width without dashes.
    jgraphics_stroke_preserve(canvas.g);
    jgraphics_set_dash(canvas.g, dashes, 0, 0);
    jgraphics_stroke(canvas.g);
    EXPECT_EQ(canvas.area(), 0);
    jgraphics_surface_destroy(s);
}

// Every pixel of a kept path filled straight is the pixel of the path
// appended to an emptied current path and filled: where the shape is used
// as it is (no user transform, its own winding, a base zoom) and where it
// must be copied (a user transform, the other fill rule, points beyond the
// limit).  The current path is left empty either way.
TEST(Fill, AKeptPathFillsAsItsCopyIntoTheCurrentPathWould)
{
    // The width is that of the stroke whose outline becomes the shape. A value above 100 also
    // selects the long straight centre line, so that the shape's points go past the limit.
    struct Case {
        const char *name;
        double zoom, scale, width;
        t_jgraphics_fill_rule rule;
    } cases[] = {
        {"as it is", 1, 1, 3, JGRAPHICS_FILL_RULE_WINDING},
        {"zoomed base", 1.5, 1, 3, JGRAPHICS_FILL_RULE_WINDING},
        {"user transform", 1, 1.25, 3, JGRAPHICS_FILL_RULE_WINDING},
        {"other fill rule", 1, 1, 3, JGRAPHICS_FILL_RULE_EVEN_ODD},
        {"beyond the limit", 1, 1, 2e5, JGRAPHICS_FILL_RULE_WINDING},
    };
    for (const Case &c : cases) {
        const bool far = c.width > 100; // over the canvas and past the limit
        // An outline that crosses itself, so that the fill rule shows.
        Canvas maker(4, 4);
        // This canvas only serves to build the centre line; nothing is drawn on it.
        jgraphics_move_to(maker.g, 3.3, 4.1);
        if (far) {
            jgraphics_line_to(maker.g, 1e6, 4.1);
        } else {
            jgraphics_curve_to(maker.g, 60, 2, -10, 40, 45.6, 37.2);
            jgraphics_line_to(maker.g, 10.5, 8);
        }
        t_jpath *centre = jgraphics_copy_path(maker.g);
        // Turns the centre line into the outline of its stroke, a path of its own that is filled
        // below and has to be destroyed separately.
        t_jpath *shape =
            jgraphics_path_createstroked(centre, c.width, JGRAPHICS_LINE_JOIN_MITER, JGRAPHICS_LINE_CAP_ROUND);
        ASSERT_NE(shape, nullptr) << c.name;
        Canvas copied(72, 72, juce::AffineTransform::scale(float(c.zoom))),
            straight(72, 72, juce::AffineTransform::scale(float(c.zoom)));
        // Both canvases get the same state, so any difference between them can only come from the
        // way the shape is filled.
        for (Canvas *canvas : {&copied, &straight}) {
            jgraphics_scale(canvas->g, c.scale, c.scale);
            jgraphics_set_fill_rule(canvas->g, c.rule);
            // The colour is translucent, so an area painted twice would differ from one painted
            // once.
            jgraphics_set_source_rgba(canvas->g, 0.2, 0.4, 0.9, 0.8);
            jgraphics_rectangle(canvas->g, 0, 0, 30, 30); // a current path the fill drops
        }
        // Appending adds to the current path, so the rectangle has to be dropped by hand here. On
        // the other canvas it is left for jgraphics_fill_path to drop.
        jgraphics_new_path(copied.g);
        jgraphics_append_path(copied.g, shape);
        jgraphics_fill(copied.g);
        jgraphics_fill_path(straight.g, shape);
        long differing = 0;
        for (int y = 0; y < 72; ++y)
            for (int x = 0; x < 72; ++x)
                differing += copied.raw(x, y) != straight.raw(x, y);
        // The pixels must match exactly, without the tolerance used elsewhere, because both ways
        // should rasterise the same shape.
        EXPECT_EQ(differing, 0) << c.name;
        // Two blank canvases would match as well, so this makes sure that something was drawn,
        // except beyond the limit, where nothing may be.
        EXPECT_EQ(!far, straight.area() > 0) << c.name;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        jgraphics_fill_extents(straight.g, &x1, &y1, &x2, &y2);
        EXPECT_GT(x1, x2) << c.name; // emptied
        jgraphics_path_destroy(shape);
        jgraphics_path_destroy(centre);
    }
    Canvas canvas(8, 8);
    // A null path draws nothing, and a null context is tolerated too.
    jgraphics_fill_path(canvas.g, nullptr);
    jgraphics_fill_path(nullptr, nullptr);
    EXPECT_EQ(canvas.area(), 0);
}
