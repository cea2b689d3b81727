/*
 * The user transform of a context's current state and its inverse, kept
 * side by side, and the mapping of single points through them.  Every
 * context call puts its operation before the current transform.
 */
#include "graphics_internal.h"

using vyl::graphics::all_finite;
using vyl::graphics::map_point;
using vyl::graphics::transform_from_matrix;

namespace {

// A null matrix counts as not finite, so callers need no null test of their own.
bool finite_matrix(const t_jmatrix *m)
{
    return m && all_finite(m->xx, m->yx, m->xy, m->yy, m->x0, m->y0);
}

} // namespace

void jgraphics_translate(t_jgraphics *g, double tx, double ty)
{
    if (!g || !all_finite(tx, ty))
        return;
    auto &s = *g->state;
    const float x = static_cast<float>(tx), y = static_cast<float>(ty);
    // The new step comes first and the old transform second. With a user scale of 2, translating
    // by 10 takes x = 1 to 11 and then to 22.
    s.user = juce::AffineTransform::translation(x, y).followedBy(s.user);
    // The inverse undoes the steps in reverse order, so the opposite shift goes last: 22 is halved
    // to 11, then moved back to 1.
    s.inverse = s.inverse.followedBy(juce::AffineTransform::translation(-x, -y));
}

void jgraphics_scale(t_jgraphics *g, double sx, double sy)
{
    if (!g || !all_finite(sx, sy))
        return;
    auto &s = *g->state;
    s.user = juce::AffineTransform::scale(static_cast<float>(sx), static_cast<float>(sy)).followedBy(s.user);
    // A scale by zero has no inverse; as everywhere, the inverse then stays.
    if (sx != 0 && sy != 0)
        s.inverse = s.inverse.followedBy(juce::AffineTransform::scale(static_cast<float>(1.0 / sx), static_cast<float>(1.0 / sy)));
}

void jgraphics_rotate(t_jgraphics *g, double angle)
{
    if (!g || !all_finite(angle))
        return;
    auto &s = *g->state;
    const float a = static_cast<float>(angle);
    s.user = juce::AffineTransform::rotation(a).followedBy(s.user);
    // Turning back by the same angle undoes the rotation, so the inverse is extended without
    // inverting a whole matrix.
    s.inverse = s.inverse.followedBy(juce::AffineTransform::rotation(-a));
}

void jgraphics_transform(t_jgraphics *g, const t_jmatrix *matrix)
{
    if (!g || !finite_matrix(matrix))
        return;
    auto &s = *g->state;
    s.user = transform_from_matrix(*matrix).followedBy(s.user);
    // An arbitrary matrix has no ready opposite step as a shift or rotation has, so the inverse is
    // computed anew from the combined transform.
    s.inverse = s.user.inverted();
}

void jgraphics_set_matrix(t_jgraphics *g, const t_jmatrix *matrix)
{
    if (!g || !finite_matrix(matrix))
        return;
    auto &s = *g->state;
    // Replaces the transform instead of adding to it, so earlier translations, scales and
    // rotations are dropped.
    s.user = transform_from_matrix(*matrix);
    s.inverse = s.user.inverted();
}

void jgraphics_get_matrix(t_jgraphics *g, t_jmatrix *matrix)
{
    if (g && matrix)
        vyl::graphics::matrix_from_transform(g->state->user, matrix);
}

void jgraphics_identity_matrix(t_jgraphics *g)
{
    if (!g)
        return;
    // Both are reset together; resetting one alone would break the round trip between the two
    // mappings below.
    g->state->user = {};
    g->state->inverse = {};
}

void jgraphics_user_to_device(t_jgraphics *g, double *x, double *y)
{
    if (g)
        map_point(g->state->user, x, y);
}

void jgraphics_device_to_user(t_jgraphics *g, double *x, double *y)
{
    // Relies on the stored inverse and computes nothing here, so code that changes user has to
    // update inverse as well.
    if (g)
        map_point(g->state->inverse, x, y);
}
