/*
 * The test box's drawing cases: unit-square samples (arcs, curves, fills,
 * gradients, caps, joins, dashes, groups), checks of single calls at the
 * box's own size (even-odd fill, surface sources, hairlines, text layout,
 * scrolling), and the cases of a picture the box read.
 */
#include "drawing_samples.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "vyl/internal/post.h"
#include "vyl/internal/types.h"
#include "vyl/jgraphics.h"
#include "vyl/path_names.h"
#include "vyl/quittask.h"

namespace vyl::editor::drawing_samples {

namespace {

// Draws the numbered cases as plain functions that share one signature and sit in a table, so a
// case is picked by index and called with a context, a width and a height. Many cases first scale
// the context so that the box spans 0 to 1 on both axes; others work in the units they are given.
// The text and picture cases read a pointer the caller sets just before the call and clears after
// it. The scrolling case is the one that keeps drawing state between paints, in a surface that
// lives until a quit task or a direct release call frees it.
constexpr double kPi = 3.14159265358979323846;
// Borrowed, not owned: it points at the caller's struct, so it must be reset to null before that
// struct goes out of scope. Readers test it for null first.
const Sources *s_sources = nullptr;

/* The scrolling case's surface (scrolled in place) and its growing pixel
   height. */
struct Scroll {
    t_jsurface *surface = nullptr;
    // Counts paints since the surface was made. The scrolling case takes it modulo the surface
    // height, so the marked pixel wraps to the top.
    int height = 0;
    // Stays true after the surface is released, so making a second surface does not install a
    // second quit task.
    bool release_installed = false;
} s_scroll;

// The scale also applies to the pen: 0.04 comes out as about 5 pixels in a box 128 wide. When the
// caller passes 1 by 1, its own matrix must already hold the box size.
void unit(t_jgraphics *g, double w, double h)
{
    jgraphics_scale(g, w, h);
    jgraphics_set_line_width(g, 0.04);
}

// The square is centred on the origin, not on the box. With an identity box matrix just its lower
// right quarter falls inside, with edges at 64 in a box of 128; a translation brings the rest into
// view.
void rectangle(t_jgraphics *g, double w, double h)
{
    unit(g, w, h);
    jgraphics_rectangle(g, -0.5, -0.5, 1, 1);
    jgraphics_stroke(g);
}

// Both directions share the end angles 45 and 180 degrees, so the plain arc sweeps 135 degrees and
// the negative one the remaining 225. The translucent red dot and the two radii mark the centre
// and the ends, which lie at about (0.78, 0.78) and (0.1, 0.5).
void arc_with_radii(t_jgraphics *g, double w, double h, bool negative)
{
    unit(g, w, h);
    const double xc = 0.5, yc = 0.5, r = 0.4, a1 = kPi / 4, a2 = kPi;
    (negative ? jgraphics_arc_negative : jgraphics_arc)(g, xc, yc, r, a1, a2);
    jgraphics_stroke(g);
    jgraphics_set_source_rgba(g, 1, 0.2, 0.2, 0.6);
    jgraphics_set_line_width(g, 0.03);
    jgraphics_arc(g, xc, yc, 0.05, 0, 2 * kPi);
    jgraphics_fill(g);
    jgraphics_move_to(g, xc, yc);
    jgraphics_line_to(g, xc + r * std::cos(a1), yc + r * std::sin(a1));
    // A new move_to starts a separate line from the centre; without it the second radius would be
    // drawn from the end of the first.
    jgraphics_move_to(g, xc, yc);
    jgraphics_line_to(g, xc + r * std::cos(a2), yc + r * std::sin(a2));
    jgraphics_stroke(g);
}

void arc(t_jgraphics *g, double w, double h)
{
    arc_with_radii(g, w, h, false);
}

void arc_negative(t_jgraphics *g, double w, double h)
{
    arc_with_radii(g, w, h, true);
}

// Both control points of a quarter sit on the same corner, which pulls the curve towards it
// without reaching it. The middle of the first quarter is (0.1 + 3 * 0.1 + 3 * 0.1 + 0.5) / 8 =
// 0.15 on both axes, while the corner is at 0.1.
void curve_rectangle(t_jgraphics *g, double w, double h)
{
    unit(g, w, h);
    const double x0 = 0.1, y0 = 0.1, x1 = 0.9, y1 = 0.9, xm = 0.5, ym = 0.5;
    jgraphics_move_to(g, x0, ym);
    jgraphics_curve_to(g, x0, y0, x0, y0, xm, y0);
    jgraphics_curve_to(g, x1, y0, x1, y0, x1, ym);
    jgraphics_curve_to(g, x1, y1, x1, y1, xm, y1);
    jgraphics_curve_to(g, x0, y1, x0, y1, x0, ym);
    jgraphics_close_path(g);
    jgraphics_set_source_rgba(g, 0.5, 0.5, 1, 1);
    jgraphics_fill_preserve(g);
    jgraphics_set_source_rgba(g, 0.5, 0, 0, 0.5);
    jgraphics_stroke(g);
}

// The red lines join each end point to its control point, showing the tangents the curve leaves
// and arrives on.
void curve_to(t_jgraphics *g, double w, double h)
{
    unit(g, w, h);
    jgraphics_move_to(g, 0.1, 0.5);
    jgraphics_curve_to(g, 0.4, 0.9, 0.6, 0.1, 0.9, 0.5);
    jgraphics_stroke(g);
    jgraphics_set_source_rgba(g, 1, 0.2, 0.2, 0.6);
    jgraphics_set_line_width(g, 0.03);
    jgraphics_move_to(g, 0.1, 0.5);
    jgraphics_line_to(g, 0.4, 0.9);
    jgraphics_move_to(g, 0.6, 0.1);
    jgraphics_line_to(g, 0.9, 0.5);
    jgraphics_stroke(g);
}

/* The curved shape of the fill, stroke and path samples. */
void curved_shape(t_jgraphics *g, bool closed)
{
    jgraphics_move_to(g, 0.5, 0.1);
    jgraphics_line_to(g, 0.9, 0.9);
    // From (0.9, 0.9) this reaches (0.5, 0.9), and the curve then ends at (0.5, 0.5). Closing adds
    // the straight edge back up to (0.5, 0.1).
    jgraphics_rel_line_to(g, -0.4, 0);
    jgraphics_curve_to(g, 0.2, 0.9, 0.2, 0.5, 0.5, 0.5);
    if (closed)
        jgraphics_close_path(g);
}

// Expects the path to be built already. The fill has to preserve it, since a plain fill would
// leave nothing for the stroke to follow.
void fill_blue_stroke_black(t_jgraphics *g)
{
    jgraphics_set_source_rgba(g, 0, 0, 1, 1);
    jgraphics_fill_preserve(g);
    jgraphics_set_source_rgba(g, 0, 0, 0, 1);
    jgraphics_stroke(g);
}

void fill_and_stroke2(t_jgraphics *g, double w, double h)
{
    unit(g, w, h);
    curved_shape(g, true);
    // Adds a diamond as a second closed figure of the same path, through (0.25, 0.1), (0.45, 0.3),
    // (0.25, 0.5) and (0.05, 0.3), so one fill and one stroke cover both figures.
    jgraphics_move_to(g, 0.25, 0.1);
    jgraphics_rel_line_to(g, 0.2, 0.2);
    jgraphics_rel_line_to(g, -0.2, 0.2);
    jgraphics_rel_line_to(g, -0.2, -0.2);
    jgraphics_close_path(g);
    fill_blue_stroke_black(g);
}

void fill_and_stroke(t_jgraphics *g, double w, double h)
{
    unit(g, w, h);
    curved_shape(g, true);
    fill_blue_stroke_black(g);
}

void gradient(t_jgraphics *g, double w, double h)
{
    unit(g, w, h);
    t_jpattern *linear = jgraphics_pattern_create_linear(0, 0, 0, 1);
    // The stops are added in reverse here; the offset, not the order of the calls, puts white at
    // the top and black at the bottom.
    jgraphics_pattern_add_color_stop_rgba(linear, 1, 0, 0, 0, 1);
    jgraphics_pattern_add_color_stop_rgba(linear, 0, 1, 1, 1, 1);
    jgraphics_rectangle(g, 0, 0, 1, 1);
    jgraphics_set_source(g, linear);
    jgraphics_fill(g);
    jgraphics_pattern_destroy(linear);
    // The inner circle is centred at 0.45 and the outer one at 0.4, so the highlight sits off
    // centre and the disc looks like a lit ball. The radial pattern is wider than the disc, whose
    // radius is 0.3.
    t_jpattern *radial = jgraphics_pattern_create_radial(0.45, 0.4, 0.1, 0.4, 0.4, 0.5);
    jgraphics_pattern_add_color_stop_rgba(radial, 0, 1, 1, 1, 1);
    jgraphics_pattern_add_color_stop_rgba(radial, 1, 0, 0, 0, 1);
    jgraphics_set_source(g, radial);
    jgraphics_arc(g, 0.5, 0.5, 0.3, 0, 2 * kPi);
    jgraphics_fill(g);
    jgraphics_pattern_destroy(radial);
}

/* "prototypes1.png" along the search path, read at every paint. */
t_jsurface *prototypes()
{
    char name[2048];
    // The search gets a writable buffer rather than the literal, and the file is then opened by
    // whatever name and path the search left.
    std::snprintf(name, sizeof name, "%s", "prototypes1.png");
    t_pathid path = 0;
    t_fourcc type = 0;
    t_jsurface *image = nullptr;
    if (locatefile_extended(name, &path, &type, nullptr, 0) == 0)
        image = jgraphics_image_surface_create_from_file(name, path);
    // A file that was not found and one that could not be read end in the same message. The result
    // is then null; otherwise the caller owns the surface and must destroy it.
    if (!image)
        error("can't find prototypes1.png");
    return image;
}

/* The picture's square turned 45 degrees about the centre of the box, in
   unit-square coordinates, shrunk by the factor. */
void turn_square(t_jgraphics *g, double w, double h, double shrink)
{
    // Context transforms act on a point in reverse order of the calls, so the last line moves the
    // centre to the origin first. With shrink 1 the corner (0, 0) lands at (0.5, -0.21), outside
    // the box; with 1 / sqrt(2) it lands at (0.5, 0), just touching the top edge.
    jgraphics_scale(g, w, h);
    jgraphics_translate(g, 0.5, 0.5);
    jgraphics_rotate(g, kPi / 4);
    jgraphics_scale(g, shrink, shrink);
    jgraphics_translate(g, -0.5, -0.5);
}

void image(t_jgraphics *g, double w, double h)
{
    t_jsurface *picture = prototypes();
    if (!picture)
        return;
    const int iw = jgraphics_image_surface_get_width(picture), ih = jgraphics_image_surface_get_height(picture);
    turn_square(g, w, h, 1);
    // From here on one unit is one picture pixel, so the rectangle of iw by ih covers the turned
    // unit square exactly. The 1.0 keeps this from being an integer division, which would give 0
    // for sizes above 1.
    jgraphics_scale(g, 1.0 / iw, 1.0 / ih);
    jgraphics_set_source_surface(g, picture, 0, 0);
    jgraphics_rectangle(g, 0, 0, iw, ih);
    jgraphics_fill(g);
    jgraphics_surface_destroy(picture);
}

void image_pattern(t_jgraphics *g, double w, double h)
{
    t_jsurface *picture = prototypes();
    if (!picture)
        return;
    t_jpattern *pattern = jgraphics_pattern_create_for_surface(picture);
    jgraphics_pattern_set_extend(pattern, JGRAPHICS_EXTEND_REPEAT);
    // The pattern matrix leads from drawing units to picture pixels: with a picture 100 wide, x =
    // 1 maps to pixel 500, which gives five tiles across the square. The repeat mode set above is
    // what fills the space past the first tile.
    jgraphics_pattern_scale(pattern, jgraphics_image_surface_get_width(picture) * 5.0,
                            jgraphics_image_surface_get_height(picture) * 5.0);
    turn_square(g, w, h, 1 / std::sqrt(2.0));
    jgraphics_set_source(g, pattern);
    jgraphics_rectangle(g, 0, 0, 1, 1);
    jgraphics_fill(g);
    jgraphics_pattern_destroy(pattern);
    jgraphics_surface_destroy(picture);
}

void path(t_jgraphics *g, double w, double h)
{
    unit(g, w, h);
    curved_shape(g, false);
    jgraphics_stroke(g);
}

void line_caps(t_jgraphics *g, double w, double h)
{
    unit(g, w, h);
    jgraphics_set_line_width(g, 0.12);
    const t_jgraphics_line_cap caps[3] = {JGRAPHICS_LINE_CAP_BUTT, JGRAPHICS_LINE_CAP_ROUND, JGRAPHICS_LINE_CAP_SQUARE};
    // A cap applies to a whole stroke call, so the three lines are stroked one at a time. Round
    // and square caps add half the pen width, running from 0.14 to 0.86 instead of 0.2 to 0.8.
    for (int i = 0; i < 3; i++) {
        jgraphics_set_line_cap(g, caps[i]);
        jgraphics_move_to(g, 0.25 * (i + 1), 0.2);
        jgraphics_line_to(g, 0.25 * (i + 1), 0.8);
        jgraphics_stroke(g);
    }
    jgraphics_set_source_rgba(g, 1, 0.2, 0.2, 1);
    jgraphics_set_line_width(g, 0.01);
    // The thin red lines show the true end points, so the length each cap adds can be read off
    // against them.
    for (int i = 0; i < 3; i++) {
        jgraphics_move_to(g, 0.25 * (i + 1), 0.2);
        jgraphics_line_to(g, 0.25 * (i + 1), 0.8);
    }
    jgraphics_stroke(g);
}

void line_joins(t_jgraphics *g, double w, double h)
{
    unit(g, w, h);
    jgraphics_set_line_width(g, 0.16);
    const t_jgraphics_line_join joins[3] = {JGRAPHICS_LINE_JOIN_MITER, JGRAPHICS_LINE_JOIN_BEVEL,
                                            JGRAPHICS_LINE_JOIN_ROUND};
    for (int i = 0; i < 3; i++) {
        const double y = 0.33 + 0.25 * i;
        jgraphics_move_to(g, 0.3, y);
        jgraphics_rel_line_to(g, 0.2, -0.2);
        jgraphics_rel_line_to(g, 0.2, 0.2);
        // The join counts when the path is stroked, so it may be set after the path is built, but
        // it must come before the stroke.
        jgraphics_set_line_join(g, joins[i]);
        jgraphics_stroke(g);
    }
}

void dash(t_jgraphics *g, double w, double h)
{
    unit(g, w, h);
    // Lengths alternate between drawn and skipped: 0.2 on, 0.05 off, 0.05 on, 0.05 off, a cycle of
    // 0.35 in unit-square lengths.
    const double dashes[4] = {0.2, 0.05, 0.05, 0.05};
    jgraphics_set_dash(g, dashes, 4, 0);
    curved_shape(g, false);
    jgraphics_stroke(g);
}

void long_lines(t_jgraphics *g, double w, double h)
{
    unit(g, w, h);
    const double colours[4][3] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}};
    // The ends lie far outside the unit square: in a box 128 high the first line runs from -6400
    // to 6528. What shows is the part that crosses the box.
    const double reach[4][2] = {{-50, 51}, {-60, 61}, {-70, 71}, {-80, 81}};
    for (int i = 0; i < 4; i++) {
        jgraphics_move_to(g, 0.2 * (i + 1), reach[i][0]);
        jgraphics_line_to(g, 0.2 * (i + 1), reach[i][1]);
        jgraphics_set_source_rgba(g, colours[i][0], colours[i][1], colours[i][2], 1);
        jgraphics_stroke(g);
    }
}

void multi_segment_caps(t_jgraphics *g, double w, double h)
{
    unit(g, w, h);
    // Three separate lines in one path: the single stroke below puts round caps on all six ends,
    // not just on the first and last.
    for (double y : {0.25, 0.5, 0.75}) {
        jgraphics_move_to(g, 0.2, y);
        jgraphics_line_to(g, 0.8, y);
    }
    jgraphics_set_line_width(g, 0.12);
    jgraphics_set_line_cap(g, JGRAPHICS_LINE_CAP_ROUND);
    jgraphics_stroke(g);
}

void self_intersecting(t_jgraphics *g, double w, double h)
{
    unit(g, w, h);
    jgraphics_move_to(g, 0.3, 0.3);
    jgraphics_line_to(g, 0.7, 0.3);
    // Doubles back over the line just drawn before turning down, so the wide pen overlaps itself
    // within a single stroke.
    jgraphics_line_to(g, 0.5, 0.3);
    jgraphics_line_to(g, 0.5, 0.7);
    jgraphics_set_line_width(g, 0.22);
    jgraphics_set_line_cap(g, JGRAPHICS_LINE_CAP_ROUND);
    jgraphics_set_line_join(g, JGRAPHICS_LINE_JOIN_ROUND);
    jgraphics_stroke(g);
}

void clock(t_jgraphics *g, double w, double h)
{
    unit(g, w, h);
    jgraphics_set_source_rgba(g, 1, 1, 1, 1);
    jgraphics_rectangle(g, 0, 0, 1, 1);
    jgraphics_fill(g);
    jgraphics_set_source_rgba(g, 0, 0, 0, 1);
    jgraphics_set_line_width(g, 0.1);
    jgraphics_set_line_cap(g, JGRAPHICS_LINE_CAP_ROUND);
    jgraphics_arc(g, 0.5, 0.5, 0.4, 0, 2 * kPi);
    jgraphics_stroke(g);
    jgraphics_set_source_rgba(g, 1, 1, 1, 0.6);
    jgraphics_arc(g, 0.5, 0.5, 0.05, 0, 2 * kPi);
    jgraphics_fill(g);
    jgraphics_set_source_rgba(g, 0.2, 0.2, 1, 0.6);
    // The hands are fixed, upwards and to the right, and do not follow the time. Stroking both at
    // once blends the translucent blue a single time where they meet at the centre.
    jgraphics_move_to(g, 0.5, 0.5);
    jgraphics_line_to(g, 0.5, 0.2);
    jgraphics_move_to(g, 0.5, 0.5);
    jgraphics_line_to(g, 0.75, 0.5);
    jgraphics_stroke(g);
}

// Paint has no shape of its own: it covers the whole clip area of the context, not just the unit
// square.
void red_ground(t_jgraphics *g)
{
    jgraphics_set_source_rgba(g, 1, 0, 0, 1);
    jgraphics_paint(g);
}

void green_square(t_jgraphics *g)
{
    jgraphics_rectangle(g, 0.25, 0.25, 0.5, 0.5);
    jgraphics_set_source_rgba(g, 0, 1, 0, 1);
    jgraphics_fill_preserve(g);
    jgraphics_set_source_rgba(g, 0, 0, 1, 1);
    jgraphics_stroke(g);
}

// The green fill and blue outline are first drawn opaque into the group, then laid over the red
// together at half strength. Inside the square the result is (0.5, 0.5, 0), and no green shows
// through the inner half of the outline, as it would if each were drawn at half alpha.
void group(t_jgraphics *g, double w, double h)
{
    unit(g, w, h);
    red_ground(g);
    jgraphics_push_group(g);
    green_square(g);
    jgraphics_pop_group_to_source(g);
    jgraphics_paint_with_alpha(g, 0.5);
}

// Does by hand what the group case does with push and pop, through a surface and a context of its
// own.
void offscreen(t_jgraphics *g, double w, double h)
{
    unit(g, w, h);
    red_ground(g);
    t_jsurface *surface = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, int(w), int(h));
    t_jgraphics *off = jgraphics_create(surface);
    t_jmatrix matrix;
    // A new context inherits nothing from this one, so the matrix and the line width have to be
    // carried over before drawing the square.
    jgraphics_get_matrix(g, &matrix);
    jgraphics_set_matrix(off, &matrix);
    jgraphics_set_line_width(off, 0.04);
    green_square(off);
    jgraphics_destroy(off);
    t_jpattern *pattern = jgraphics_pattern_create_for_surface(surface);
    // The square was drawn through this matrix, so the pattern needs the same one to lead from
    // drawing units back to the surface's pixels. Without it the surface would be read as if one
    // unit square were one pixel.
    jgraphics_pattern_set_matrix(pattern, &matrix);
    jgraphics_set_source(g, pattern);
    jgraphics_paint_with_alpha(g, 0.5);
    jgraphics_pattern_destroy(pattern);
    jgraphics_surface_destroy(surface);
}

// The two squares sit in opposite corners, and the even-odd rule leaves their overlap empty. In a
// box of 128 the second starts at 28, so the hole runs from 28 to 100; from 200 upwards they no
// longer overlap.
void doughnut(t_jgraphics *g, double w, double h)
{
    jgraphics_set_fill_rule(g, JGRAPHICS_FILL_RULE_EVEN_ODD);
    jgraphics_rectangle(g, 0, 0, 100, 100);
    jgraphics_rectangle(g, w - 100, h - 100, 100, 100);
    jgraphics_set_source_rgba(g, 0.2, 0.8, 0, 1);
    jgraphics_fill(g);
}

void fill_with_surface(t_jgraphics *g, double w, double h)
{
    t_jsurface *surface = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, int(w), int(h));
    t_jgraphics *hatch = jgraphics_create(surface);
    const double line = 1;
    jgraphics_set_line_width(hatch, line);
    jgraphics_set_source_rgba(hatch, 0, 0, 0, 1);
    // Lines run at 45 degrees, moving right by h on the way down, so they must start at -h to
    // reach the lower left corner. The 2.5 step leaves gaps of bare surface between them.
    for (double x = -h; x < w; x += 2.5 * line) {
        jgraphics_move_to(hatch, x, 0);
        jgraphics_line_to(hatch, x + h, h);
    }
    jgraphics_stroke(hatch);
    jgraphics_destroy(hatch);
    jgraphics_rectangle_rounded(g, 0, 0, w, h, 20, 20);
    jgraphics_set_source_surface(g, surface, 0, 0);
    // The rounded outline is kept so that the black border follows the same edge as the hatched
    // fill.
    jgraphics_fill_preserve(g);
    jgraphics_set_source_rgba(g, 0, 0, 0, 1);
    jgraphics_set_line_width(g, 2);
    jgraphics_stroke(g);
    jgraphics_surface_destroy(surface);
}

// With an even width the first line lies on a pixel centre and fills one column: 64.5 in a box of
// 128. The second, at 74, straddles two columns and comes out softer. The diagonal and the line
// that drops 20 add a steep and a shallow slope.
void antialiased_lines(t_jgraphics *g, double w, double h)
{
    jgraphics_set_line_width(g, 1);
    jgraphics_move_to(g, w / 2 + 0.5, 0);
    jgraphics_line_to(g, w / 2 + 0.5, h);
    jgraphics_move_to(g, w / 2 + 10, 0);
    jgraphics_line_to(g, w / 2 + 10, h);
    jgraphics_move_to(g, 0, 0);
    jgraphics_line_to(g, w, h);
    jgraphics_move_to(g, 0, h / 2);
    jgraphics_line_to(g, w, h / 2 + 20);
    jgraphics_stroke(g);
}

void image_surface_draw(t_jgraphics *g, double w, double h)
{
    t_jsurface *surface = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 256, 256);
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++)
            jgraphics_image_surface_set_pixel(surface, x, y, t_jrgba{0.1, 0.1, 1, 1});
    // Source and target are the same rectangle, so pixels are copied at their own size whatever
    // the width and height passed in.
    const t_rect all = {0, 0, 256, 256};
    jgraphics_image_surface_draw(g, surface, all, all);
    jgraphics_surface_destroy(surface);
}

void text_layout(t_jgraphics *g, double w, double h)
{
    // Without sources or a text symbol the grid is still drawn, with empty text.
    const char *text = s_sources && s_sources->text ? s_sources->text->s_name : "";
    t_jfont *font = jfont_create("Arial", JGRAPHICS_FONT_SLANT_NORMAL, JGRAPHICS_FONT_WEIGHT_NORMAL, 16);
    t_jtextlayout *layout = jtextlayout_create();
    const long columns[3] = {JGRAPHICS_TEXT_JUSTIFICATION_LEFT, JGRAPHICS_TEXT_JUSTIFICATION_HCENTERED,
                             JGRAPHICS_TEXT_JUSTIFICATION_RIGHT};
    const long rows[3] = {JGRAPHICS_TEXT_JUSTIFICATION_TOP, JGRAPHICS_TEXT_JUSTIFICATION_VCENTERED,
                          JGRAPHICS_TEXT_JUSTIFICATION_BOTTOM};
    const double cw = w / 3, ch = h / 3;
    jgraphics_set_source_rgba(g, 0, 0, 0, 1);
    jgraphics_set_line_width(g, 1);
    for (int row = 0; row < 3; row++)
        for (int column = 0; column < 3; column++) {
            jgraphics_rectangle(g, column * cw, row * ch, cw, ch);
            jgraphics_stroke(g);
            // The column picks the horizontal flag and the row the vertical one, joined with a
            // bitwise or: row 0, column 2 gives top and right. One layout object is refilled for
            // each cell and destroyed after the last.
            jtextlayout_set(layout, text, font, column * cw, row * ch, cw, ch,
                            static_cast<t_jgraphics_text_justification>(columns[column] | rows[row]),
                            static_cast<t_jgraphics_textlayout_flags>(0));
            jtextlayout_settextcolor(layout, nullptr);
            jtextlayout_draw(layout, g);
        }
    jtextlayout_destroy(layout);
    jfont_destroy(font);
}

// Adapts the release function to the one-argument form of a quit task; the argument is not used.
void release_scroll(void *)
{
    release_shared();
}

void scroll(t_jgraphics *g, double w, double h)
{
    if (!s_scroll.surface) {
        // The first box to paint this case fixes the surface size, and later paints read the size
        // back from the surface instead of using their own.
        s_scroll.surface = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, int(w), int(h));
        t_jgraphics *fill = jgraphics_create(s_scroll.surface);
        jgraphics_set_source_rgba(fill, 0.7, 0.7, 0.7, 1);
        jgraphics_paint(fill);
        jgraphics_destroy(fill);
        if (!s_scroll.release_installed)
            quittask_install(as_method(release_scroll), nullptr);
        s_scroll.release_installed = true;
    }
    t_jsurface *s = s_scroll.surface;
    const int sw = jgraphics_image_surface_get_width(s), sh = jgraphics_image_surface_get_height(s);
    // Shifts the picture one pixel to the right, which leaves the old contents in column 0. The
    // loop below must therefore come after it, to repaint that column in light grey.
    jgraphics_image_surface_scroll(s, 0, 0, sw, sh, 1, 0, nullptr);
    for (int y = 0; y < sh; y++)
        jgraphics_image_surface_set_pixel(s, 0, y, t_jrgba{0.9, 0.9, 0.9, 1});
    // The darker pixel moves down one row per paint and leaves a slanted trace as the columns
    // shift: with a height of 128, paint count 130 marks row 2. The test on sh avoids a division
    // by zero.
    jgraphics_image_surface_set_pixel(s, 0, s_scroll.height % (sh > 0 ? sh : 1), t_jrgba{0.3, 0.3, 0.3, 1});
    s_scroll.height++;
    const t_rect all = {0, 0, double(sw), double(sh)};
    jgraphics_image_surface_draw(g, s, all, all);
}

void show_text(t_jgraphics *g, double, double)
{
    jgraphics_select_font_face(g, "Arial", JGRAPHICS_FONT_SLANT_NORMAL, JGRAPHICS_FONT_WEIGHT_BOLD);
    jgraphics_set_font_size(g, 8);
    jgraphics_move_to(g, 5, 13);
    jgraphics_set_source_rgba(g, 0.7, 0.7, 0.7, 1);
    jgraphics_show_text(g, "f");
}

void stroked_rounded_rectangle(t_jgraphics *g, double w, double h)
{
    // The outline is inset by 50 and the pen is 50 wide, so the band covers 25 to 75 from each
    // edge. The width and height must exceed 100 for the outline to have a positive size.
    jgraphics_rectangle_rounded(g, 50, 50, w - 100, h - 100, 10, 10);
    jgraphics_set_line_width(g, 50);
    jgraphics_stroke(g);
}

void transformed_text_layout(t_jgraphics *g, double w, double h)
{
    t_jfont *font = jfont_create("Arial", JGRAPHICS_FONT_SLANT_NORMAL, JGRAPHICS_FONT_WEIGHT_NORMAL, 16);
    t_jtextlayout *layout = jtextlayout_create();
    jtextlayout_set(layout, "herding cats", font, 0, 0, w, h / 2, JGRAPHICS_TEXT_JUSTIFICATION_CENTERED,
                    static_cast<t_jgraphics_textlayout_flags>(0));
    jtextlayout_draw(layout, g);
    // The layout is set once for the upper half and drawn again after moving the context, so the
    // second copy appears below without a new layout.
    jgraphics_translate(g, 0, h / 2);
    jtextlayout_draw(layout, g);
    jtextlayout_destroy(layout);
    jfont_destroy(font);
}

void ellipse_versus_oval(t_jgraphics *g, double w, double h)
{
    jgraphics_scale(g, 0.5, 0.5);
    jgraphics_set_line_width(g, 2);
    // Both shapes get the same bounds, with the green ellipse drawn last. Red remains visible just
    // where the two outlines differ.
    jgraphics_oval(g, 0, 0, w, h);
    jgraphics_set_source_rgba(g, 1, 0, 0, 1);
    jgraphics_stroke(g);
    jgraphics_ellipse(g, 0, 0, w, h);
    jgraphics_set_source_rgba(g, 0, 1, 0, 1);
    jgraphics_stroke(g);
}

void gradient_arithmetic(t_jgraphics *g, double w, double h)
{
    // Runs over the full height in the units passed in, without a unit scale: halfway down, the
    // blend of white and black is 0.5 grey.
    t_jpattern *linear = jgraphics_pattern_create_linear(0, 0, 0, h);
    jgraphics_pattern_add_color_stop_rgba(linear, 0, 1, 1, 1, 1);
    jgraphics_pattern_add_color_stop_rgba(linear, 1, 0, 0, 0, 1);
    jgraphics_set_source(g, linear);
    jgraphics_rectangle(g, 0, 0, w, h);
    jgraphics_fill(g);
    jgraphics_pattern_destroy(linear);
}

// The position here is the number a box is sent, so reordering changes what existing numbers draw.
// Entry 0 must stay the rectangle, which the box's "paintmeth" message fetches by index. The array
// length is fixed: an extra entry fails to compile, and a missing one leaves a null at the end.
const Sample k_samples[kSampleCount] = {
    rectangle,
    arc,
    arc_negative,
    curve_rectangle,
    curve_to,
    fill_and_stroke2,
    fill_and_stroke,
    gradient,
    image,
    image_pattern,
    path,
    line_caps,
    line_joins,
    dash,
    long_lines,
    multi_segment_caps,
    self_intersecting,
    clock,
    group,
    offscreen,
    doughnut,
    fill_with_surface,
    antialiased_lines,
    image_surface_draw,
    text_layout,
    scroll,
    show_text,
    stroked_rounded_rectangle,
    transformed_text_layout,
    ellipse_versus_oval,
    gradient_arithmetic,
};

} // namespace

Sample sample(long n)
{
    return n >= 0 && n < kSampleCount ? k_samples[n] : nullptr;
}

void draw_image(t_jgraphics *g, double w, double h)
{
    t_jsurface *picture = s_sources ? s_sources->image : nullptr;
    if (!picture)
        return;
    jgraphics_scale(g, w, h);
    // After both scales one unit is one picture pixel, stretched to the box: a picture 256 wide in
    // a box of 128 is drawn at half size. The proportions of the picture are not kept.
    jgraphics_scale(g, 1.0 / jgraphics_image_surface_get_width(picture),
                    1.0 / jgraphics_image_surface_get_height(picture));
    jgraphics_set_source_surface(g, picture, 0, 0);
    jgraphics_paint(g);
}

void draw_svg(t_jgraphics *g, double w, double h)
{
    t_jsvg *svg = s_sources ? s_sources->svg : nullptr;
    double sw = 0, sh = 0;
    jsvg_get_size(svg, &sw, &sh);
    if (!svg || sw <= 0 || sh <= 0)
        return;
    // Scales by the height on both axes, so a copy fills a square of h by h whatever the drawing's
    // own proportions.
    jgraphics_scale(g, h, h);
    jgraphics_scale(g, 1 / sw, 1 / sh);
    // The count is cut to a whole number: a width of 400 and a height of 100 give 400 / 105 + 1 =
    // 4.8, so 4 copies.
    const long copies = static_cast<long>(w / (h + 5) + 1);
    for (long i = 0; i < copies; i++) {
        jsvg_render(svg, g);
        // The step is in the drawing's own units, since the scale is already in force, and the
        // moves add up from copy to copy.
        jgraphics_translate(g, sw + 5, 0);
    }
}

// Keeps the pointer without copying the struct, so the caller must keep it alive until it passes
// null.
void set_sources(const Sources *sources)
{
    s_sources = sources;
}

void release_shared()
{
    jgraphics_surface_destroy(s_scroll.surface);
    // The null pointer tells the scrolling case to build a new surface at its next paint, and the
    // marked pixel then starts again from the top.
    s_scroll.surface = nullptr;
    s_scroll.height = 0;
}

} // namespace vyl::editor::drawing_samples
