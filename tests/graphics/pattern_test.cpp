// Sources and patterns: solid colours through the colour transform,
// gradients, surfaces, alpha per call and the shared checkerboard.
#include <functional>
#include <string>

#include "graphics_fixtures.h"
#include "vyl/internal/jgraphics_draw.h"
#include "vyl/jgraphics_pattern.h"

TEST(Pattern, KindsAndExtendModes)
{
    t_jpattern *radial = jgraphics_pattern_create_radial(0, 0, 0, 10, 0, 10);
    t_jpattern *linear = jgraphics_pattern_create_linear(0, 0, 10, 0);
    t_jpattern *solid = jgraphics_pattern_create_rgba(1, 0, 0, 1);
    EXPECT_EQ(jgraphics_pattern_get_type(radial), JGRAPHICS_PATTERN_TYPE_RADIAL);
    EXPECT_EQ(jgraphics_pattern_get_type(linear), JGRAPHICS_PATTERN_TYPE_LINEAR);
    EXPECT_EQ(jgraphics_pattern_get_type(solid), JGRAPHICS_PATTERN_TYPE_SOLID);
    // Gradients start out padding, so their end colours carry on past the ends, while a solid
    // colour starts with no extend mode.
    EXPECT_EQ(jgraphics_pattern_get_extend(radial), JGRAPHICS_EXTEND_PAD);
    EXPECT_EQ(jgraphics_pattern_get_extend(linear), JGRAPHICS_EXTEND_PAD);
    EXPECT_EQ(jgraphics_pattern_get_extend(solid), JGRAPHICS_EXTEND_NONE);
    jgraphics_pattern_set_extend(solid, JGRAPHICS_EXTEND_REPEAT);
    EXPECT_EQ(jgraphics_pattern_get_extend(solid), JGRAPHICS_EXTEND_REPEAT);
    EXPECT_EQ(jgraphics_pattern_get_surface(solid), nullptr);
    EXPECT_EQ(jgraphics_pattern_get_surface(nullptr), nullptr);
    // A coordinate that is not finite gives null instead of a pattern, so callers have to check
    // what they get.
    EXPECT_EQ(jgraphics_pattern_create_linear(NAN, 0, 1, 1), nullptr);
    EXPECT_EQ(jgraphics_pattern_create_radial(0, 0, INFINITY, 1, 1, 1), nullptr);
    // A reference returns the same pointer and adds one owner. That is why the solid pattern
    // stands twice in the list of patterns to destroy.
    EXPECT_EQ(jgraphics_pattern_reference(solid), solid);
    for (t_jpattern *p : {radial, linear, solid, solid})
        jgraphics_pattern_destroy(p);
    jgraphics_pattern_destroy(nullptr);
}

TEST(Pattern, MatrixOperationsAppend)
{
    t_jpattern *p = jgraphics_pattern_create_rgba(0, 0, 0, 1);
    // Each operation acts after those already in the matrix: scale by 2, then move by 5, which
    // leaves x0 at 5. The other order would have doubled the move to 10.
    jgraphics_pattern_scale(p, 2, 2);
    jgraphics_pattern_translate(p, 5, 5);
    t_jmatrix m;
    jgraphics_pattern_get_matrix(p, &m);
    EXPECT_EQ(m.xx, 2);
    EXPECT_EQ(m.x0, 5);
    jgraphics_pattern_rotate(p, 0);
    jgraphics_pattern_identity_matrix(p);
    jgraphics_pattern_get_matrix(p, &m);
    EXPECT_EQ(m.xx, 1);
    EXPECT_EQ(m.x0, 0);
    // The translation comes last in the initialiser, so 7 is x0 and 8 is y0.
    const t_jmatrix set = {1, 0, 0, 1, 7, 8};
    jgraphics_pattern_set_matrix(p, &set);
    jgraphics_pattern_get_matrix(p, &m);
    EXPECT_EQ(m.y0, 8);
    // A null pattern is accepted and does nothing.
    jgraphics_pattern_translate(nullptr, 1, 1);
    jgraphics_pattern_destroy(p);
}

TEST(Source, ColourTransformAppliesToSolidColoursOnly)
{
    Canvas canvas(20, 10);
    t_jgraphics *g = canvas.g;
    // Scaling comes before the offset: red is 1 * 0.5 = 0.5 and alpha is 1 - 0.5 = 0.5.
    jgraphics_scale_source_rgba(g, 0.5, 1, 1, 1);
    jgraphics_translate_source_rgba(g, 0, 0, 0, -0.5);
    jgraphics_set_source_rgba(g, 1, 1, 1, 1); // becomes (0.5, 1, 1, 0.5)
    jgraphics_rectangle(g, 0, 0, 10, 10);
    jgraphics_fill(g);
    // Compared as the surface stores it: premultiplied by alpha 128.
    juce::PixelARGB want(128, 128, 255, 255);
    // Alpha 128 brings red from 128 to about 64, and green and blue from 255 to 128. Using the
    // toolkit's own premultiply keeps the rounding the same on both sides.
    want.premultiply();
    EXPECT_EQ(canvas.raw(5, 5), want.getNativeARGB());

    t_jpattern *grad = jgraphics_pattern_create_linear(10, 0, 20, 0);
    // Both stops are white, so the colour is the same wherever the gradient is sampled, and a
    // change could only come from the colour transform, which is still set.
    jgraphics_pattern_add_color_stop_rgba(grad, 0, 1, 1, 1, 1);
    jgraphics_pattern_add_color_stop_rgba(grad, 1, 1, 1, 1, 1);
    jgraphics_set_source(g, grad);
    // The context keeps its own hold on the source, so the creator can let go of the pattern
    // before drawing with it.
    jgraphics_pattern_destroy(grad);
    jgraphics_rectangle(g, 10, 0, 10, 10);
    jgraphics_fill(g);
    EXPECT_EQ(canvas.raw(15, 5), 0xffffffffu); // untouched by the colour transform
}

TEST(Source, OpaqueFillReadsBackExactly)
{
    Canvas canvas(4, 4);
    jgraphics_set_source_rgba(canvas.g, 1, 0.5, 0, 1);
    jgraphics_paint(canvas.g);
    // The green of 0.5 is 127.5 out of 255 and rounds up to 128, which is 0x80.
    EXPECT_EQ(canvas.raw(2, 2), 0xffff8000u);
    jgraphics_set_source_rgb(canvas.g, 0, 0, 1);
    jgraphics_paint(canvas.g);
    EXPECT_EQ(canvas.raw(2, 2), 0xff0000ffu);
    const t_jrgba c = {0, 1, 0, 1};
    jgraphics_set_source_jrgba(canvas.g, &c);
    // The green set just before stays the source, as the next pixel shows.
    jgraphics_set_source_jrgba(canvas.g, nullptr); // ignored
    jgraphics_paint(canvas.g);
    EXPECT_EQ(canvas.raw(2, 2), 0xff00ff00u);
}

TEST(Source, AlphaHoldsForOneCallOnly)
{
    Canvas canvas(30, 10);
    t_jgraphics *g = canvas.g;
    jgraphics_set_source_rgba(g, 0, 0, 0, 1);
    // The two squares lie side by side, so neither draws over the other. If the alpha stayed with
    // the source, the second would come out near 64 and the plain fill after them would not be
    // opaque.
    for (int x : {0, 10}) {
        jgraphics_rectangle(g, x, 0, 10, 10);
        jgraphics_fill_with_alpha(g, 0.5);
    }
    jgraphics_rectangle(g, 20, 0, 10, 10);
    jgraphics_fill(g);
    EXPECT_EQ(canvas.alpha(5, 5), 128);
    EXPECT_EQ(canvas.alpha(15, 5), 128);
    EXPECT_EQ(canvas.alpha(25, 5), 255);
}

TEST(Source, SurfaceOriginLandsOnTheGivenPoint)
{
    t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 4, 4);
    t_jgraphics *sg = jgraphics_create(s);
    jgraphics_set_source_rgba(sg, 1, 0, 0, 1);
    // Only the pixel at the surface's origin is red. The rest stays transparent, so a shift by
    // even one pixel would show.
    jgraphics_rectangle(sg, 0, 0, 1, 1);
    jgraphics_fill(sg);
    jgraphics_destroy(sg);

    Canvas canvas(32, 32);
    // Surface pixel (0, 0) lands on (10, 20) and its clear neighbour (1, 0) on (11, 20).
    jgraphics_set_source_surface(canvas.g, s, 10, 20);
    jgraphics_rectangle(canvas.g, 10, 20, 4, 4);
    jgraphics_fill(canvas.g);
    EXPECT_EQ(canvas.raw(10, 20), 0xffff0000u);
    EXPECT_EQ(canvas.alpha(11, 20), 0);
    EXPECT_EQ(canvas.alpha(10, 21), 0);
    jgraphics_surface_destroy(s); // the source still holds it
    jgraphics_paint(canvas.g);
    EXPECT_EQ(canvas.raw(10, 20), 0xffff0000u);
    // (14, 24) is four pixels right of and four below the origin, just where a repeated 4 by 4
    // image would put its red pixel again.
    EXPECT_EQ(canvas.alpha(14, 24), 0) << "the image ends at its own edge";
}

// An image fill repeats only when its extend mode says so: with "none" it
// ends at the image's edge, whatever draws with it and however the image
// is placed.  Each case looks at the pixels drawn for a point inside the
// 4 by 4 image and for one beside it, where only a repeat draws.
TEST(Source, AnImageRepeatsOnlyWithTheExtendModeRepeat)
{
    t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 4, 4);
    t_jgraphics *sg = jgraphics_create(s);
    jgraphics_set_source_rgba(sg, 1, 0, 0, 1);
    // The whole image is opaque red, so a transparent pixel on the canvas can only mean that the
    // image was not drawn there.
    jgraphics_paint(sg);
    jgraphics_destroy(sg);
    // One way of drawing paired with one placement of the image. Each pair runs with both extend
    // modes, so the repeat run proves that the drawing does reach the points that must stay empty
    // without it.
    struct Case {
        const char *what;
        std::function<void(t_jgraphics *)> draw;
        std::function<void(t_jpattern *)> place;
    };
    const Case cases[] = {
        {"paint", [](t_jgraphics *g) { jgraphics_paint(g); },
         [](t_jpattern *p) { jgraphics_pattern_translate(p, -8, -8); }},
        {"a filled rectangle",
         [](t_jgraphics *g) {
             jgraphics_rectangle(g, 0, 0, 32, 32);
             jgraphics_fill(g);
         },
         [](t_jpattern *p) { jgraphics_pattern_translate(p, -8, -8); }},
        {"a wide stroke",
         [](t_jgraphics *g) {
             // A width of 30 around y = 16 covers y from 1 to 31, which takes in all three points
             // looked at.
             jgraphics_set_line_width(g, 30);
             jgraphics_move_to(g, 0, 16);
             jgraphics_line_to(g, 32, 16);
             jgraphics_stroke(g);
         },
         [](t_jpattern *p) { jgraphics_pattern_translate(p, -14, -14); }},
        {"a turned image, half a pixel off", [](t_jgraphics *g) { jgraphics_paint(g); },
         [](t_jpattern *p) {
             // Turning the image and shifting it by half a pixel means that its edges no longer
             // fall on pixel edges.
             jgraphics_pattern_translate(p, -10.5, -10.5);
             jgraphics_pattern_rotate(p, 0.3);
         }},
    };
    for (const Case &c : cases) {
        for (t_jgraphics_pattern_extend extend : {JGRAPHICS_EXTEND_NONE, JGRAPHICS_EXTEND_REPEAT}) {
            SCOPED_TRACE(std::string(c.what) + (extend == JGRAPHICS_EXTEND_NONE ? ", none" : ", repeat"));
            Canvas canvas(32, 32);
            t_jpattern *p = jgraphics_pattern_create_for_surface(s);
            c.place(p);
            jgraphics_pattern_set_extend(p, extend);
            // Where image points land on the canvas: the pattern matrix
            // maps the canvas to the image.
            t_jmatrix to_canvas;
            jgraphics_pattern_get_matrix(p, &to_canvas);
            // Pattern matrices run from canvas to image, so a translation by -8 puts the image's
            // origin at canvas (8, 8). The inverse takes image point (2, 2) to canvas (10, 10).
            jgraphics_matrix_invert(&to_canvas);
            // Takes a point in image coordinates and gives the alpha of the canvas pixel it falls
            // in. The parameters are copies, so they can be transformed in place.
            auto at = [&](double x, double y) {
                jgraphics_matrix_transform_point(&to_canvas, &x, &y);
                return canvas.alpha(int(x), int(y));
            };
            jgraphics_set_source(canvas.g, p);
            jgraphics_pattern_destroy(p);
            c.draw(canvas.g);
            // (2, 2) is the middle of the image, away from edges that a turned image may blend.
            // The other two points lie two units outside it, one to the right and one above.
            EXPECT_EQ(at(2, 2), 255) << "inside the image";
            EXPECT_EQ(at(6, 2), extend == JGRAPHICS_EXTEND_NONE ? 0 : 255) << "beside it";
            EXPECT_EQ(at(2, -2), extend == JGRAPHICS_EXTEND_NONE ? 0 : 255) << "above it";
        }
    }
    jgraphics_surface_destroy(s);
}

TEST(Source, GradientPaintCoversTheClipRegion)
{
    // A width of 101 gives a pixel at either end of the 100 long gradient and one, number 50,
    // halfway. There the colour is half of 255, about 128.
    Canvas canvas(101, 4);
    t_jpattern *grad = jgraphics_pattern_create_linear(0, 0, 100, 0);
    jgraphics_pattern_add_color_stop_rgba(grad, 0, 0, 0, 0, 1);
    jgraphics_pattern_add_color_stop_rgba(grad, 1, 1, 1, 1, 1);
    jgraphics_set_source(canvas.g, grad);
    jgraphics_pattern_destroy(grad);
    jgraphics_paint(canvas.g);
    const juce::Colour left = canvas.image().getPixelAt(0, 2), mid = canvas.image().getPixelAt(50, 2),
                       right = canvas.image().getPixelAt(100, 2);
    EXPECT_LE(left.getRed(), 3);
    EXPECT_NEAR(mid.getRed(), 128, 3);
    EXPECT_GE(right.getRed(), 252);
    EXPECT_EQ(mid.getAlpha(), 255);
}

TEST(Source, GradientMidpointColourMovesToAProportion)
{
    Canvas canvas(101, 1);
    t_jpattern *grad = jgraphics_pattern_create_linear(0, 0, 100, 0);
    // The call has to be harmless on a gradient without stops, and it must leave nothing behind
    // that upsets the same call further down.
    jgraphics_pattern_add_color_for_proportion(grad, 0.2); // no stops yet: nothing to move
    jgraphics_pattern_add_color_stop_rgba(grad, 0, 0, 0, 0, 1);
    jgraphics_pattern_add_color_stop_rgba(grad, 1, 1, 1, 1, 1);
    jgraphics_pattern_add_color_for_proportion(grad, 0.2);
    jgraphics_set_source(canvas.g, grad);
    jgraphics_pattern_destroy(grad);
    jgraphics_paint(canvas.g);
    // The halfway colour has moved from 0.5 to 0.2 of the length, so pixel 20 is already mid grey.
    // An unmoved gradient would show about 51 there.
    EXPECT_NEAR(canvas.image().getPixelAt(20, 0).getRed(), 128, 3);
}

TEST(Source, GradientWithoutStopsDrawsNothing)
{
    Canvas canvas(8, 8);
    // Both circles share one centre and have no radius, so this gradient has neither stops nor any
    // extent. Painting with it must leave the canvas clear.
    t_jpattern *grad = jgraphics_pattern_create_radial(4, 4, 0, 4, 4, 0);
    jgraphics_set_source(canvas.g, grad);
    jgraphics_pattern_destroy(grad);
    jgraphics_paint(canvas.g);
    EXPECT_EQ(canvas.alpha(4, 4), 0);
}

TEST(Source, SharedCheckerboardIsBlackWhereXPlusYIsEven)
{
    jgraphics_init();
    Canvas canvas(16, 16);
    jgraphics_set_source_shared(canvas.g);
    jgraphics_paint(canvas.g);
    // The sums of x and y are 0, 1, 17 and 18, so the colours run black, white, white, black.
    EXPECT_EQ(canvas.raw(0, 0), 0xff000000u);
    EXPECT_EQ(canvas.raw(1, 0), 0xffffffffu);
    EXPECT_EQ(canvas.raw(9, 8), 0xffffffffu);
    EXPECT_EQ(canvas.raw(9, 9), 0xff000000u);
    // Swaps the checkerboard for a plain colour, so the context is not still using the shared
    // pattern when the clean-up lets go of it.
    jgraphics_set_source_rgba(canvas.g, 0, 0, 0, 1);
    jgraphics_cleanup();
    jgraphics_set_source_shared(canvas.g); // made again on first use
    jgraphics_paint(canvas.g);
    EXPECT_EQ(canvas.raw(1, 0), 0xffffffffu);
    // A null source is accepted. It takes the checkerboard off the context before the last
    // clean-up, while the canvas itself lives on to the end of the test.
    jgraphics_set_source(canvas.g, nullptr);
    jgraphics_cleanup();
}
