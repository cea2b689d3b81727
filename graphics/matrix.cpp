/*
 * The 2-D matrix record of the plug-in interface.  Initialisers store
 * doubles as given; operations on a matrix go through the toolkit's float
 * transform and append themselves after the matrix.
 */
#include <cmath>

#include "graphics_internal.h"

namespace vyl::graphics {

// Converts the interface's matrix record to the toolkit's float transform and back, and builds the
// operations on that pair. The initialisers write the record directly, while appending, inverting
// and multiplying convert, compute and write back, so each of those rounds the elements to float.
// The record runs by column and the transform by row, so both conversions reorder the elements.
juce::AffineTransform transform_from_matrix(const t_jmatrix &m)
{
    return {static_cast<float>(m.xx), static_cast<float>(m.xy), static_cast<float>(m.x0),
            static_cast<float>(m.yx), static_cast<float>(m.yy), static_cast<float>(m.y0)};
}

void matrix_from_transform(const juce::AffineTransform &t, t_jmatrix *m)
{
    *m = {t.mat00, t.mat10, t.mat01, t.mat11, t.mat02, t.mat12};
}

void map_point(const juce::AffineTransform &t, double *x, double *y)
{
    if (!x || !y)
        return;
    float fx = static_cast<float>(*x), fy = static_cast<float>(*y);
    t.transformPoint(fx, fy);
    *x = fx;
    *y = fy;
}

} // namespace vyl::graphics

using vyl::graphics::matrix_from_transform;
using vyl::graphics::transform_from_matrix;

namespace {

// The operation acts after what m already does: a matrix that scales by 2 and is then translated
// by (10, 0) sends (1, 0) to (12, 0), not (22, 0).
void append(t_jmatrix *m, const juce::AffineTransform &operation)
{
    if (m)
        matrix_from_transform(transform_from_matrix(*m).followedBy(operation), m);
}

} // namespace

void jgraphics_matrix_init(t_jmatrix *m, double xx, double yx, double xy, double yy, double x0, double y0)
{
    if (m)
        *m = {xx, yx, xy, yy, x0, y0};
}

void jgraphics_matrix_init_identity(t_jmatrix *m)
{
    jgraphics_matrix_init(m, 1, 0, 0, 1, 0, 0);
}

void jgraphics_matrix_init_translate(t_jmatrix *m, double tx, double ty)
{
    jgraphics_matrix_init(m, 1, 0, 0, 1, tx, ty);
}

void jgraphics_matrix_init_scale(t_jmatrix *m, double sx, double sy)
{
    jgraphics_matrix_init(m, sx, 0, 0, sy, 0, 0);
}

void jgraphics_matrix_init_rotate(t_jmatrix *m, double angle)
{
    // (1, 0) goes to (c, s), so a quarter turn sends it to (0, 1), which is clockwise where y
    // points down.
    const double c = std::cos(angle), s = std::sin(angle);
    jgraphics_matrix_init(m, c, s, -s, c, 0, 0);
}

void jgraphics_matrix_translate(t_jmatrix *m, double tx, double ty)
{
    append(m, juce::AffineTransform::translation(static_cast<float>(tx), static_cast<float>(ty)));
}

void jgraphics_matrix_scale(t_jmatrix *m, double sx, double sy)
{
    append(m, juce::AffineTransform::scale(static_cast<float>(sx), static_cast<float>(sy)));
}

void jgraphics_matrix_rotate(t_jmatrix *m, double angle)
{
    append(m, juce::AffineTransform::rotation(static_cast<float>(angle)));
}

void jgraphics_matrix_invert(t_jmatrix *m)
{
    // A singular matrix has no inverse; the toolkit then returns the transform as it was, so m
    // changes only by the rounding to float.
    if (m)
        matrix_from_transform(transform_from_matrix(*m).inverted(), m);
}

void jgraphics_matrix_multiply(t_jmatrix *result, const t_jmatrix *a, const t_jmatrix *b)
{
    // Both factors are converted before the result is written, so result may be a or b. Points
    // pass through a first, then b.
    if (result && a && b)
        matrix_from_transform(transform_from_matrix(*a).followedBy(transform_from_matrix(*b)), result);
}

void jgraphics_matrix_transform_point(const t_jmatrix *m, double *x, double *y)
{
    if (m)
        vyl::graphics::map_point(transform_from_matrix(*m), x, y);
}
