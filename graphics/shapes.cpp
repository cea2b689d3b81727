/*
 * Closed shapes added to the current path: rectangles, rounded rectangles,
 * ellipses, triangles and speech bubbles are built in user coordinates and
 * appended mapped by the user transform, each as its own sub-path; the oval
 * is the one shape added in path coordinates as given.
 */
#include "graphics_internal.h"
#include "vyl/internal/jgraphics_path.h"

using vyl::graphics::append_shape;
using vyl::graphics::usable;

namespace {

constexpr float pi = juce::MathConstants<float>::pi;

// The toolkit measures arcs clockwise from the top of the ellipse.
constexpr float top = 0, right = pi / 2, bottom = pi, left = 3 * pi / 2, full = 2 * pi;

// Box of a whole ellipse, of which a quarter rounds one corner. addArc isn't asked for a new
// sub-path, so it joins the arc to the current point with a line, and the outline stays in one
// piece.
struct Corner {
    float x, y, w, h;
    void arc(juce::Path &p, float from, float to) const { p.addArc(x, y, w, h, from, to); }
};

// Walks clockwise from the left end of the top-left arc, alternating quarter ellipses with
// straight edges. ow and oh are full diameters, so a corner takes half of each.
juce::Path rounded_rectangle(float x, float y, float w, float h, float ow, float oh)
{
    // A diameter is cut to the box and a negative one becomes 0. With w = 100 and ow = 120, ow
    // ends as 100: no straight part is left at top or bottom, so those lineTo calls are skipped.
    ow = std::max(std::min(w, ow), 0.0f);
    oh = std::max(std::min(h, oh), 0.0f);
    const bool corners = ow > 0 && oh > 0;
    juce::Path p;
    p.startNewSubPath(x, y + oh / 2);
    if (corners)
        Corner{x, y, ow, oh}.arc(p, left, full);
    if (w - ow > 0)
        p.lineTo(x + w - ow / 2, y);
    if (corners)
        Corner{x + w - ow, y, ow, oh}.arc(p, top, right);
    if (h - oh > 0)
        p.lineTo(x + w, y + h - oh / 2);
    if (corners)
        Corner{x + w - ow, y + h - oh, ow, oh}.arc(p, right, bottom);
    if (w - ow > 0)
        p.lineTo(x + ow / 2, y + h);
    if (corners)
        Corner{x, y + h - oh, ow, oh}.arc(p, bottom, left);
    p.closeSubPath();
    return p;
}

// Geometry worked out once by the constructor and only read by build. k is the corner radius and d
// its diameter; bx and by are where the arrow's base starts on a horizontal or vertical side, hw
// and hh half its length.
struct Bubble {
    float x, y, w, h, k, d;
    juce::Point<float> tip;
    int side;
    float bx, hw, by, hh;

    Bubble(float bx_, float by_, float w_, float h_, float corner, juce::Point<float> tip_, int side_, float prop, float arrow)
        : x(bx_), y(by_), w(w_), h(h_), tip(tip_), side(side_)
    {
        k = std::min({corner, w / 2, h / 2});
        d = 2 * k;
        // The base is held to the straight part of the side, and prop slides it along what is
        // left. With w = 100, k = 10, arrow = 20 and prop = 0.5, hw is 10 and bx is x + 10 + 60 *
        // 0.5 = x + 40.
        hw = std::min(w - d, arrow) / 2;
        bx = x + k + std::max((w - (d + 2 * hw)) * prop, 0.0f);
        hh = std::min(h - d, arrow) / 2;
        by = y + k + std::max((h - (d + 2 * hh)) * prop, 0.0f);
    }

    // build calls this for each side in turn and only the chosen one draws. from and to must
    // follow the clockwise walk, or the outline crosses itself at the base; hence the swapped ends
    // at the bottom and left.
    void arrow(juce::Path &p, int on, juce::Point<float> from, juce::Point<float> to) const
    {
        if (side != on)
            return;
        p.lineTo(from);
        p.lineTo(tip);
        p.lineTo(to);
    }

    void corner(juce::Path &p, float cx, float cy, float from, float to) const
    {
        if (k > 0)
            Corner{cx, cy, d, d}.arc(p, from, to);
    }

    juce::Path build() const
    {
        juce::Path p;
        p.startNewSubPath(x + k, y);
        arrow(p, JGRAPHICS_BUBBLE_SIDE_TOP, {bx, y}, {bx + 2 * hw, y});
        p.lineTo(x + w - k, y);
        corner(p, x + w - d, y, top, right);
        arrow(p, JGRAPHICS_BUBBLE_SIDE_RIGHT, {x + w, by}, {x + w, by + 2 * hh});
        p.lineTo(x + w, y + h - k);
        corner(p, x + w - d, y + h - d, right, bottom);
        arrow(p, JGRAPHICS_BUBBLE_SIDE_BOTTOM, {bx + 2 * hw, y + h}, {bx, y + h});
        p.lineTo(x + k, y + h);
        corner(p, x, y + h - d, bottom, left);
        arrow(p, JGRAPHICS_BUBBLE_SIDE_LEFT, {x, by + 2 * hh}, {x, by});
        p.lineTo(x, y + k);
        // Not quite a full turn: the closing line finishes the corner.
        corner(p, x, y, left, 6.2331853f);
        p.closeSubPath();
        return p;
    }
};

float f(double v)
{
    return static_cast<float>(v);
}

} // namespace

// A negative size names the same box from its other edge: x = 10 with width = -4 spans 6 to 10.
// Sorting the edges also keeps the outline's direction the same for either sign.
void jgraphics_rectangle(t_jgraphics *g, double x, double y, double width, double height)
{
    if (!g || !usable(x, y, width, height))
        return;
    const float x1 = f(std::min(x, x + width)), x2 = f(std::max(x, x + width));
    const float y1 = f(std::min(y, y + height)), y2 = f(std::max(y, y + height));
    juce::Path p;
    p.startNewSubPath(x1, y1);
    p.lineTo(x2, y1);
    p.lineTo(x2, y2);
    p.lineTo(x1, y2);
    p.closeSubPath();
    append_shape(g, p);
}

void jgraphics_rectangle_rounded(t_jgraphics *g, double x, double y, double width, double height, double ovalwidth, double ovalheight)
{
    if (g && usable(x, y, width, height, ovalwidth, ovalheight))
        append_shape(g, rounded_rectangle(f(x), f(y), f(width), f(height), f(ovalwidth), f(ovalheight)));
}

void jgraphics_ellipse(t_jgraphics *g, double x, double y, double width, double height)
{
    if (!g || !usable(x, y, width, height))
        return;
    juce::Path p;
    p.addEllipse(f(x), f(y), f(width), f(height));
    append_shape(g, p);
}

// Bypasses append_shape, so it makes its own storable test; a path that fails is dropped and the
// current path stays as it was.
void jgraphics_oval(t_jgraphics *g, double x, double y, double width, double height)
{
    if (!g || !usable(x, y, width, height))
        return;
    juce::Path p;
    p.startNewSubPath(f(x + width / 2), f(y));
    p.addArc(f(x), f(y), f(width), f(height), 0, full);
    p.closeSubPath();
    if (vyl::graphics::storable(p, {}))
        g->path.addPath(p);
}

void jgraphics_triangle(t_jgraphics *g, double x1, double y1, double x2, double y2, double x3, double y3)
{
    if (!g || !usable(x1, y1, x2, y2, x3, y3))
        return;
    juce::Path p;
    p.addTriangle(f(x1), f(y1), f(x2), f(y2), f(x3), f(y3));
    append_shape(g, p);
}

void jgraphics_bubble(t_jgraphics *g, double bodyx, double bodyy, double bodywidth, double bodyheight, double cornersize,
                      double arrowtipx, double arrowtipy, t_jgraphics_bubble_side whichside, double arrowedgeprop,
                      double arrowwidth)
{
    if (!g || !usable(bodyx, bodyy, bodywidth, bodyheight, cornersize, arrowtipx, arrowtipy, arrowedgeprop, arrowwidth))
        return;
    if (!(bodywidth > 1 && bodyheight > 1))
        return;
    const Bubble bubble(f(bodyx), f(bodyy), f(bodywidth), f(bodyheight), f(cornersize), {f(arrowtipx), f(arrowtipy)},
                        whichside, f(arrowedgeprop), f(arrowwidth));
    append_shape(g, bubble.build());
}
