// Drawing contexts: creation on surfaces, zoom and component graphics,
// reference counts, saved states, groups and the transform of the state.
#include "graphics_fixtures.h"
#include "vyl/internal/console.h"
#include "vyl/internal/post.h"

namespace {

// Alpha is in the top byte, then red, green and blue.
constexpr juce::uint32 opaque_red = 0xffff0000;

// The rectangle is in user coordinates, so zoom, base and user transform all act on it.
void fill_rect(t_jgraphics *g, double x, double y, double w, double h)
{
    jgraphics_rectangle(g, x, y, w, h);
    jgraphics_fill(g);
}

} // namespace

TEST(Context, NullSurfaceGivesAPrivateSurfaceFreedWithTheContext)
{
    t_jgraphics *g = jgraphics_create(nullptr);
    ASSERT_NE(g, nullptr);
    // The target belongs to the context here, so it must be shown before the context is destroyed;
    // there is no separate destroy for it.
    t_jsurface *target = jgraphics_get_target(g);
    ASSERT_NE(target, nullptr);
    jgraphics_set_source_rgba(g, 1, 0, 0, 1);
    jgraphics_paint(g);

    Canvas canvas(2, 2);
    canvas.show(target); // a 1 x 1 surface
    EXPECT_EQ(canvas.raw(0, 0), opaque_red);
    EXPECT_EQ(canvas.alpha(1, 1), 0) << "an image that does not repeat";
    jgraphics_destroy(g); // the address checker reports the surface if it stays
}

TEST(Context, SurfaceSizesAreChecked)
{
    // Zero sides are accepted and negative ones refused. 30000 x 30000 is 900 million pixels, or
    // 3.6 GB at four bytes each, and 2^30 x 2^30 would overflow a 32-bit product, so the area has
    // to be checked as well as the sides.
    struct Case {
        int width, height;
        bool made;
    } cases[] = {{5, 0, true}, {0, 0, true}, {-1, 5, false}, {5, -1, false},
                 {JGRAPHICS_SURFACE_MAX_SIDE + 1, 1, false}, {30000, 30000, false}, {1 << 30, 1 << 30, false}};
    for (const auto &c : cases) {
        t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, c.width, c.height);
        EXPECT_EQ(s != nullptr, c.made) << c.width << " x " << c.height;
        // For the refused sizes this passes null, which destroy has to accept.
        jgraphics_surface_destroy(s);
    }
}

TEST(Context, SingleChannelSurfaceOfZeroSizeIsOnePixel)
{
    t_jsurface *s = jgraphics_image_surface_create(static_cast<t_jgraphics_format>(5), 0, 0);
    ASSERT_NE(s, nullptr);
    t_jgraphics *g = jgraphics_create(s);
    // No source is set, so this paints with the context's initial one; the full coverage below
    // shows that it is opaque.
    jgraphics_paint(g);
    jgraphics_destroy(g);

    Canvas canvas(3, 1);
    canvas.show(s);
    // One channel holds coverage only: drawn, it is opaque white.
    EXPECT_EQ(canvas.alpha(0, 0), 255);
    EXPECT_EQ(canvas.alpha(2, 0), 0) << "one pixel, not repeated";
    jgraphics_surface_destroy(s);
}

TEST(Context, DestroyingWithSavedStatesReleasesEverySurfaceReference)
{
    t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 4, 4);
    t_jgraphics *g = jgraphics_create(s);
    // The group is pushed between two saves and nothing is popped or restored, so destroying the
    // context has to unwind all three levels by itself.
    jgraphics_save(g);
    jgraphics_push_group(g);
    jgraphics_save(g);
    jgraphics_destroy(g);

    // The test's reference is the only one left: the surface still draws,
    // and one destroy frees it (the address checker sees either fault).
    t_jgraphics *again = jgraphics_create(s);
    jgraphics_set_source_rgba(again, 1, 0, 0, 1);
    jgraphics_paint(again);
    jgraphics_destroy(again);
    Canvas canvas(4, 4);
    canvas.show(s);
    EXPECT_EQ(canvas.raw(3, 3), opaque_red);
    jgraphics_surface_destroy(s);
}

TEST(Context, ReferenceKeepsTheContextAlive)
{
    t_jgraphics *g = jgraphics_create(nullptr);
    // The count goes from one to two and the same pointer comes back. The first destroy only
    // lowers it to one, the second frees the context, and a null context is accepted.
    EXPECT_EQ(jgraphics_reference(g), g);
    jgraphics_destroy(g);
    jgraphics_move_to(g, 1, 1); // still alive
    jgraphics_destroy(g);
    jgraphics_destroy(nullptr);
}

TEST(Context, ZoomedContextScalesEverything)
{
    t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 16, 16);
    // The zoom applies beneath the user transform: the user rectangle (1, 1)-(3, 3) lands on the
    // device pixels (2, 2)-(6, 6).
    t_jgraphics *g = jgraphics_create_zoomed(s, 2);
    fill_rect(g, 1, 1, 2, 2);
    jgraphics_destroy(g);
    Canvas canvas(16, 16);
    canvas.show(s);
    const Bounds b = canvas.covered();
    EXPECT_EQ(b.x1, 2);
    EXPECT_EQ(b.y1, 2);
    EXPECT_EQ(b.x2, 6);
    EXPECT_EQ(b.y2, 6);
    jgraphics_surface_destroy(s);
}

TEST(Context, InternalContextDrawsThroughItsBase)
{
    // The third argument is the base transform. It moves the drawing to (10, 5) although the user
    // transform is still the identity.
    Canvas canvas(32, 32, juce::AffineTransform::translation(10, 5));
    fill_rect(canvas.g, 0, 0, 4, 4);
    const Bounds b = canvas.covered();
    EXPECT_EQ(b.x1, 10);
    EXPECT_EQ(b.y1, 5);
    EXPECT_EQ(b.width(), 4);
    EXPECT_EQ(b.height(), 4);
}

TEST(Context, TranslateThenScaleMapsAndMapsBack)
{
    t_jgraphics *g = jgraphics_create(nullptr);
    // The transform added last acts on the point first: x is 1 * 2 + 10 = 12. Composed the other
    // way round it would be (1 + 10) * 2 = 22.
    jgraphics_translate(g, 10, 0);
    jgraphics_scale(g, 2, 2);
    double x = 1, y = 1;
    jgraphics_user_to_device(g, &x, &y);
    EXPECT_DOUBLE_EQ(x, 12);
    EXPECT_DOUBLE_EQ(y, 2);
    jgraphics_device_to_user(g, &x, &y);
    EXPECT_DOUBLE_EQ(x, 1);
    EXPECT_DOUBLE_EQ(y, 1);

    t_jmatrix m;
    jgraphics_get_matrix(g, &m);
    EXPECT_EQ(m.xx, 2);
    // The offset stays 10, because the later scale acts on points before the translation and so
    // leaves it alone.
    EXPECT_EQ(m.x0, 10);

    // Half pi has no exact floating-point value, so the checks after the rotation need a
    // tolerance, unlike those before it.
    jgraphics_rotate(g, juce::MathConstants<double>::halfPi);
    x = 1, y = 0;
    jgraphics_user_to_device(g, &x, &y); // (1, 0) turns to (0, 1), then scale and translate
    EXPECT_NEAR(x, 10, 1e-5);
    EXPECT_NEAR(y, 2, 1e-5);
    jgraphics_device_to_user(g, &x, &y);
    EXPECT_NEAR(x, 1, 1e-5);
    EXPECT_NEAR(y, 0, 1e-5);
    jgraphics_destroy(g);
}

TEST(Context, TransformSetMatrixAndIdentityKeepTheInverse)
{
    t_jgraphics *g = jgraphics_create(nullptr);
    t_jmatrix m;
    // The arguments make x' = 2x + 3 and y' = 4y + 5. Applied twice to (1, 1), that gives (5, 9)
    // and then (13, 41).
    jgraphics_matrix_init(&m, 2, 0, 0, 4, 3, 5);
    jgraphics_set_matrix(g, &m);
    jgraphics_transform(g, &m); // m, then m again
    double x = 1, y = 1;
    jgraphics_user_to_device(g, &x, &y);
    EXPECT_DOUBLE_EQ(x, 2 * (2 * 1 + 3) + 3);
    EXPECT_DOUBLE_EQ(y, 4 * (4 * 1 + 5) + 5);
    // Setting, transforming and resetting the matrix must each update the stored inverse too, or
    // the way back would not return to (1, 1).
    jgraphics_device_to_user(g, &x, &y);
    EXPECT_DOUBLE_EQ(x, 1);
    EXPECT_DOUBLE_EQ(y, 1);
    jgraphics_identity_matrix(g);
    jgraphics_user_to_device(g, &x, &y);
    EXPECT_DOUBLE_EQ(x, 1);
    jgraphics_destroy(g);
}

TEST(Context, NonFiniteTransformsChangeNothing)
{
    t_jgraphics *g = jgraphics_create(nullptr);
    // Each call with a NaN or an infinity is dropped whole, so the context still has the identity
    // when the singular scale arrives.
    jgraphics_translate(g, NAN, 0);
    jgraphics_scale(g, INFINITY, 1);
    jgraphics_rotate(g, NAN);
    t_jmatrix bad = {NAN, 0, 0, 1, 0, 0};
    jgraphics_transform(g, &bad);
    jgraphics_set_matrix(g, &bad);
    jgraphics_scale(g, 0, 1); // singular: the inverse stays as it was
    double x = 3, y = 4;
    // With the inverse still the identity, (3, 4) comes back unchanged instead of turning into
    // infinities or NaN.
    jgraphics_device_to_user(g, &x, &y);
    EXPECT_DOUBLE_EQ(x, 3);
    EXPECT_DOUBLE_EQ(y, 4);
    jgraphics_destroy(g);
}

TEST(Context, RestoreBringsBackTheTransformButNotThePath)
{
    t_jgraphics *g = jgraphics_create(nullptr);
    jgraphics_restore(g); // nothing saved: nothing happens
    jgraphics_save(g);
    jgraphics_translate(g, 5, 5);
    // A path point is kept with the transform of that moment already applied, here as (6, 6), so a
    // later change of the transform does not move it.
    jgraphics_move_to(g, 1, 1);
    jgraphics_restore(g);
    double x = 0, y = 0;
    jgraphics_get_current_point(g, &x, &y); // the path point (6, 6), seen untranslated
    EXPECT_DOUBLE_EQ(x, 6);
    EXPECT_DOUBLE_EQ(y, 6);
    jgraphics_destroy(g);
}

TEST(Context, SaveAndRestoreCoverSourceAndStrokeSettings)
{
    Canvas canvas(8, 8);
    t_jgraphics *g = canvas.g;
    jgraphics_set_source_rgba(g, 1, 0, 0, 1);
    jgraphics_set_line_width(g, 3);
    // Saves red and width 3; the blue and the width 7 set afterwards must both be gone after the
    // restore.
    jgraphics_save(g);
    jgraphics_set_source_rgba(g, 0, 0, 1, 1);
    jgraphics_set_line_width(g, 7);
    jgraphics_restore(g);
    EXPECT_EQ(jgraphics_get_line_width(g), 3);
    fill_rect(g, 0, 0, 8, 8);
    EXPECT_EQ(canvas.raw(4, 4), opaque_red);
}

TEST(Context, GroupSurfaceFollowsTheAreaThroughBase)
{
    // Area 40 x 20 carried through a translation by (-10, 0): a 30 x 20 group.
    Canvas canvas(40, 20, juce::AffineTransform::translation(-10, 0));
    t_jgraphics *g = canvas.g;
    jgraphics_push_group(g);
    // While a group is pushed, drawing goes to the group's surface, but the context's own target
    // stays the same.
    EXPECT_NE(jgraphics_get_group_target(g), jgraphics_get_target(g));
    jgraphics_set_source_rgba(g, 1, 0, 0, 1);
    fill_rect(g, 10, 0, 1, 1); // the group's pixel (0, 0)
    t_jsurface *group = jgraphics_pop_group_surface(g);
    EXPECT_EQ(jgraphics_get_group_target(g), jgraphics_get_target(g));

    // The offset 10 cancels the base translation of -10, so the group's pixel (0, 0) lands on the
    // canvas pixel (0, 0).
    jgraphics_set_source_surface(g, group, 10, 0);
    jgraphics_paint(g); // the group is 30 pixels across and does not repeat
    EXPECT_EQ(canvas.raw(0, 0), opaque_red);
    // Only one pixel of the group was drawn. If the 30-pixel group repeated, its red would show
    // again at x = 30.
    EXPECT_EQ(canvas.alpha(30, 0), 0);
    EXPECT_EQ(canvas.alpha(15, 0), 0);
    EXPECT_EQ(canvas.alpha(0, 10), 0);
    EXPECT_EQ(canvas.alpha(1, 1), 0);
    jgraphics_surface_destroy(group);
}

TEST(Context, GroupOnASurfaceContextIsOnePixel)
{
    t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 8, 8);
    t_jgraphics *g = jgraphics_create(s);
    jgraphics_push_group(g); // the surface has no area: a 1 x 1 group
    jgraphics_set_source_rgba(g, 0, 0, 1, 1);
    jgraphics_paint(g);
    // The popped surface now belongs to the caller: it is used after the context is gone and needs
    // a destroy of its own.
    t_jsurface *group = jgraphics_pop_group_surface(g);
    jgraphics_destroy(g);
    Canvas canvas(3, 3);
    canvas.show(group); // one pixel
    EXPECT_EQ(canvas.raw(0, 0), 0xff0000ffu);
    EXPECT_EQ(canvas.alpha(2, 2), 0);
    jgraphics_surface_destroy(group);
    jgraphics_surface_destroy(s);
}

TEST(Context, PopGroupToSourceDrawsTheGroupWhereItWasDrawn)
{
    Canvas canvas(16, 16);
    t_jgraphics *g = canvas.g;
    // The same translation holds inside the group and after it, so both fills cover the device
    // pixels (4, 4)-(6, 6). The group's pattern must line up with them, or the second fill would
    // miss the blue.
    jgraphics_translate(g, 4, 4);
    jgraphics_push_group(g);
    jgraphics_set_source_rgba(g, 0, 0, 1, 1);
    fill_rect(g, 0, 0, 2, 2);
    jgraphics_pop_group_to_source(g);
    fill_rect(g, 0, 0, 2, 2);
    EXPECT_EQ(canvas.raw(4, 4), 0xff0000ffu);
    EXPECT_EQ(canvas.raw(5, 5), 0xff0000ffu);
    EXPECT_EQ(canvas.alpha(6, 6), 0);

    t_jpattern *p = jgraphics_pop_group(g); // no group pushed: an empty pattern of the target
    t_jmatrix m;
    jgraphics_pattern_get_matrix(p, &m);
    EXPECT_EQ(m.x0, 4); // the restored state's user transform
    jgraphics_pattern_destroy(p);
}

TEST(Context, ObsoleteCallsPostTheirErrors)
{
    EXPECT_EQ(jgraphics_system_canantialiastexttotransparentbg(), 1);
    jgraphics_setscrollmultiplier(2);
    jgraphics_setwindowrefreshperiod(10);
    // Cleared after the calls above, so that only the three below count towards the rows.
    vyl::console::clear();
    jgraphics_setdebugrepaints(1);
    jgraphics_setcoalescerepaintrectangles(1);
    jgraphics_settriggerrepaintsfrommainthread(1);
    const auto rows = vyl::console::rows();
    // Stops the test here when rows are missing, since the checks below index up to rows[2].
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].text, "debugrepaints message is no longer supported!");
    EXPECT_EQ(rows[1].text, "coalescerepaintrectangles message is no longer supported!");
    EXPECT_EQ(rows[2].text, "triggerrepaintsfrommainthread message is no longer supported!");
    EXPECT_EQ(rows[0].kind, POST_KIND_ERROR);
}
