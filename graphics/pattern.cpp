/*
 * Patterns: solid colours, surfaces and gradients, each turning itself into
 * a toolkit fill for one drawing call, with the pattern matrix, the extend
 * mode and the reference count.
 */
#include <cmath>

#include "graphics_internal.h"

using vyl::graphics::all_finite;

namespace {

struct SolidPattern final : _jpattern {
    double red, green, blue, alpha;
    SolidPattern(double r, double g, double b, double a) : _jpattern(JGRAPHICS_EXTEND_NONE), red(r), green(g), blue(b), alpha(a) {}
    t_jgraphics_pattern_type getType() const override { return JGRAPHICS_PATTERN_TYPE_SOLID; }
    // The transform is ignored, since one colour looks the same wherever it is placed.
    juce::FillType makeFill(const juce::AffineTransform &) const override
    {
        return juce::FillType(vyl::graphics::colour_from_doubles(red, green, blue, alpha));
    }
};

struct SurfacePattern final : _jpattern {
    t_jsurface *surface;
    juce::Image image; /* a second handle on the surface's pixels */
    double x_offset = 0, y_offset = 0;
    // The surface must not be null, as its image is read at once;
    // jgraphics_pattern_create_for_surface tests for that. The reference taken here is given back
    // in the destructor.
    explicit SurfacePattern(t_jsurface *s)
        : _jpattern(JGRAPHICS_EXTEND_NONE), surface(jgraphics_surface_reference(s)), image(s->image)
    {
    }
    ~SurfacePattern() override { jgraphics_surface_destroy(surface); }
    t_jgraphics_pattern_type getType() const override { return JGRAPHICS_PATTERN_TYPE_SURFACE; }
    juce::FillType makeFill(const juce::AffineTransform &transform) const override
    {
        return juce::FillType(image, image_to(transform));
    }
    /* The toolkit repeats every image fill: one that does not repeat is
       held to the image's own rectangle. */
    bool getExtent(const juce::AffineTransform &transform, Extent &extent) const override
    {
        // A repeating image has no edge, so false is returned and the extent is left as it came.
        if (extend != JGRAPHICS_EXTEND_NONE)
            return false;
        const juce::AffineTransform t = image_to(transform);
        // The area is a path and not a plain rectangle, so that a rotated image keeps its slanted
        // edges after the transform.
        extent.area.addRectangle(image.getBounds().toFloat());
        extent.area.applyTransform(t);
        // An image drawn on whole pixels ends on their edges, not a
        // fraction of a pixel short of them.
        const juce::Rectangle<float> box = extent.area.getBounds();
        // An edge counts as whole within a thousandth of a pixel: 10.0004 passes, 10.01 does not.
        // This absorbs the rounding of float transforms.
        auto whole = [](float v) { return std::abs(v - std::round(v)) < 1e-3f; };
        // Rotation and skew are ruled out first, because under them the bounding box is larger
        // than the image and its edges are not the image's edges.
        if (t.mat01 == 0 && t.mat10 == 0 && whole(box.getX()) && whole(box.getY()) && whole(box.getRight()) &&
            whole(box.getBottom()))
            extent.pixels = box.toNearestInt();
        return true;
    }

private:
    juce::AffineTransform image_to(const juce::AffineTransform &transform) const
    {
        // The pattern matrix leads from drawing to pattern coordinates, so its inverse places the
        // image. The offsets come last and are not scaled: with a matrix scaling by 2, no further
        // transform and x_offset 3, image column 10 lands at 10 / 2 + 3 = 8.
        return matrix.inverted().followedBy(transform).translated(static_cast<float>(x_offset),
                                                                    static_cast<float>(y_offset));
    }
};

struct GradientPattern final : _jpattern {
    juce::ColourGradient gradient;
    double radius1, radius2;
    GradientPattern(float x1, float y1, float x2, float y2, bool radial, double r1, double r2)
        : _jpattern(JGRAPHICS_EXTEND_PAD), radius1(static_cast<float>(r1)), radius2(static_cast<float>(r2))
    {
        // The points are set on a default gradient, which has no stops; they come later through
        // the add functions.
        gradient.point1 = {x1, y1};
        gradient.point2 = {x2, y2};
        gradient.isRadial = radial;
    }
    t_jgraphics_pattern_type getType() const override
    {
        return gradient.isRadial ? JGRAPHICS_PATTERN_TYPE_RADIAL : JGRAPHICS_PATTERN_TYPE_LINEAR;
    }
    juce::FillType makeFill(const juce::AffineTransform &transform) const override
    {
        // The toolkit reads the first stop of every gradient it draws, so a
        // gradient without stops draws as nothing.
        if (gradient.getNumColours() == 0)
            return juce::FillType(juce::Colours::transparentBlack);
        juce::FillType fill(gradient);
        // Same order as for surfaces: inverse pattern matrix first, then the transform of the
        // drawing call.
        fill.transform = matrix.inverted().followedBy(transform);
        return fill;
    }
};

GradientPattern *gradient_of(t_jpattern *p)
{
    // The cast gives null both for a null pattern and for one of another kind, so callers need
    // only one test.
    return dynamic_cast<GradientPattern *>(p);
}

} // namespace

// The fill is rebuilt on each call and replaces the one kept before, so a returned reference must
// not be held past the next call on the same pattern.
const juce::FillType &_jpattern::getFillType(const juce::AffineTransform &transform, double alpha)
{
    fill = std::make_unique<juce::FillType>(makeFill(transform));
    // The drawing alpha multiplies the fill's own opacity: 0.5 on a fill of 0.8 gives 0.4.
    // Negative values count as 0, and values of 1 or more change nothing.
    if (alpha < 1)
        fill->setOpacity(fill->getOpacity() * static_cast<float>(std::max(alpha, 0.0)));
    return *fill;
}

t_jpattern *jgraphics_pattern_create_rgba(double red, double green, double blue, double alpha)
{
    return new SolidPattern(red, green, blue, alpha);
}

t_jpattern *jgraphics_pattern_create_for_surface(t_jsurface *surface)
{
    return surface ? new SurfacePattern(surface) : nullptr;
}

t_jpattern *jgraphics_pattern_create_linear(double x1, double y1, double x2, double y2)
{
    if (!all_finite(x1, y1, x2, y2))
        return nullptr;
    return new GradientPattern(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                               static_cast<float>(y2), false, 0, 0);
}

t_jpattern *jgraphics_pattern_create_radial(double x1, double y1, double r1, double x2, double y2, double r2)
{
    if (!all_finite(x1, y1, r1, x2, y2, r2))
        return nullptr;
    return new GradientPattern(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                               static_cast<float>(y2), true, r1, r2);
}

void jgraphics_pattern_add_color_stop_rgba(t_jpattern *p, double offset, double red, double green, double blue, double alpha)
{
    GradientPattern *gp = gradient_of(p);
    if (!gp || !all_finite(offset))
        return;
    gp->gradient.addColour(offset, vyl::graphics::colour_from_doubles(red, green, blue, alpha));
    // The kept fill holds a copy of the gradient from before this stop, so it is dropped.
    gp->clearFillType();
}

void jgraphics_pattern_add_color_for_proportion(t_jpattern *p, double proportion)
{
    GradientPattern *gp = gradient_of(p);
    // A colour can only be looked up between stops, so a gradient without stops is left alone.
    if (!gp || !all_finite(proportion) || gp->gradient.getNumColours() == 0)
        return;
    // The colour is read before the new stop goes in, so the stop cannot influence itself. With
    // black at 0 and white at 1, a proportion of 0.25 puts middle grey at one quarter.
    gp->gradient.addColour(proportion, gp->gradient.getColourAtPosition(0.5));
    gp->clearFillType();
}

t_jpattern *jgraphics_pattern_reference(t_jpattern *p)
{
    if (p)
        p->refcount++;
    return p;
}

void jgraphics_pattern_destroy(t_jpattern *p)
{
    // Each reference needs one matching call here. The last one deletes the pattern, and a surface
    // pattern then gives back its surface.
    if (p && --p->refcount == 0)
        delete p;
}

t_jgraphics_pattern_type jgraphics_pattern_get_type(t_jpattern *p)
{
    // Null reads as a solid pattern, so the answer does not tell whether a pattern exists.
    return p ? p->getType() : JGRAPHICS_PATTERN_TYPE_SOLID;
}

void jgraphics_pattern_set_extend(t_jpattern *p, t_jgraphics_pattern_extend extend)
{
    if (p)
        p->extend = extend;
}

t_jgraphics_pattern_extend jgraphics_pattern_get_extend(t_jpattern *p)
{
    return p ? static_cast<t_jgraphics_pattern_extend>(p->extend) : JGRAPHICS_EXTEND_NONE;
}

void jgraphics_pattern_set_matrix(t_jpattern *p, const t_jmatrix *matrix)
{
    // The matrix is kept as given and inverted only when a fill is made; a null matrix leaves the
    // old one.
    if (p && matrix)
        p->matrix = vyl::graphics::transform_from_matrix(*matrix);
}

void jgraphics_pattern_get_matrix(t_jpattern *p, t_jmatrix *matrix)
{
    if (p && matrix)
        vyl::graphics::matrix_from_transform(p->matrix, matrix);
}

void jgraphics_pattern_translate(t_jpattern *p, double tx, double ty)
{
    // Each of these steps is applied after the matrix already there, so order matters: translating
    // by 10 and then scaling by 2 takes 0 to 20, the other order takes it to 10.
    if (p)
        p->matrix = p->matrix.translated(static_cast<float>(tx), static_cast<float>(ty));
}

void jgraphics_pattern_scale(t_jpattern *p, double sx, double sy)
{
    // Because the matrix is inverted for drawing, a factor of 2 makes the pattern appear half as
    // large.
    if (p)
        p->matrix = p->matrix.scaled(static_cast<float>(sx), static_cast<float>(sy));
}

void jgraphics_pattern_rotate(t_jpattern *p, double angle)
{
    // The angle is in radians, about the origin.
    if (p)
        p->matrix = p->matrix.rotated(static_cast<float>(angle));
}

void jgraphics_pattern_identity_matrix(t_jpattern *p)
{
    if (p)
        p->matrix = {};
}

t_jsurface *jgraphics_pattern_get_surface(t_jpattern *p)
{
    // The surface is lent without a new reference. A caller that keeps it beyond the pattern's
    // life must take one with jgraphics_surface_reference.
    auto *sp = dynamic_cast<SurfacePattern *>(p);
    return sp ? sp->surface : nullptr;
}
