/*
 * The cord's drawing path and what is measured on it: the path built
 * from the end points and mid-points (straight, curved, or a polyline
 * whose corners the painter rounds), its bounds, and the cord's hit test
 * against a rectangle.  The path is cached on the line until a geometry
 * change drops it; animations rebuild it each frame.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "jpatcher_record.h"
#include "jpatchline_record.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace vyl::patcher {
namespace {

/* Documents are outside input: a coordinate beyond this never reaches the
   integer conversions of drawing and routing. */
constexpr double k_largest_coordinate = 2147483648.0;
constexpr double k_pi = 3.14159265358979323846;

// NaN and infinity are refused before the range test, which is strict: 2147483648 itself fails,
// 2147483647 passes.
bool usable(t_pt p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) < k_largest_coordinate &&
           std::fabs(p.y) < k_largest_coordinate;
}

/* What a wiggle or the curved-cord transition does to the shape now. */
struct Animation {
    bool animating = false;
    double t = 1;     /* shape: 1 at rest */
    double blend = 1; /* how far a moving end has come from its anchor */
};

Animation animation_of(const t_jpatchline *x)
{
    Animation a;
    double fraction = 0;
    if (patchline_transition(&fraction)) {
        a.animating = true;
        a.t = fraction;
    }
    if (const t_patchline_wiggle *w = patchline_extras(x).animation) {
        double p = w->w_progress, amp = w->w_amplitude;
        if (w->w_freewhendone)
            a.blend = p;
        else if (p < amp)
            a.blend = p / amp;
        if (!a.animating) {
            a.animating = true;
            // The jump of t from 1 to 0 when p reaches amp does not show, because the sideways
            // swing in Builder::curve is zero at both values. The amp >= 1 case keeps 1 - amp from
            // being a zero divisor.
            a.t = w->w_freewhendone || p < amp ? 1 : (amp >= 1 ? 1 : (p - amp) / (1 - amp));
        }
    }
    return a;
}

// Appends segments to the caller's vector. Points of moves and lines are cut to whole pixels
// before the offset is added, so 10.7 with offset 0.5 becomes 10.5.
class Builder {
public:
    Builder(std::vector<t_cordsegment> &out, double offset) : out_(out), o_(offset) {}

    void move(t_pt p)
    {
        add(CORDPATH_MOVE, {std::trunc(p.x) + o_, std::trunc(p.y) + o_});
    }
    void line(t_pt p)
    {
        add(CORDPATH_LINE, {std::trunc(p.x) + o_, std::trunc(p.y) + o_});
    }
    void circle(t_pt c, double r)
    {
        // The radius travels in the x of the second point, where extents_of reads it back.
        out_.push_back({CORDPATH_CIRCLE, {c, {r, 0}, {0, 0}}});
    }
    void curve(t_pt a, t_pt b, double h, double t);

private:
    void add(long op, t_pt p)
    {
        out_.push_back({op, {p, {0, 0}, {0, 0}}});
    }

    std::vector<t_cordsegment> &out_;
    double o_;
};

/* A point `along` the segment a-b and `across` it (positive to the left
   of the direction of travel on screen). */
t_pt perpendicular(t_pt a, t_pt b, double along, double across)
{
    double dx = b.x - a.x, dy = b.y - a.y, d = std::hypot(dx, dy);
    // Coincident points have no direction, and dividing by d would give NaN.
    if (d == 0)
        return a;
    return {a.x + (dx * along - dy * across) / d, a.y + (dy * along + dx * across) / d};
}

void Builder::curve(t_pt a, t_pt b, double h, double t)
{
    // This holds only at rest: during a wiggle a vertical cord still needs the curve, since w
    // pushes its control points sideways.
    if (t == 1 && a.x == b.x) {
        out_.push_back({CORDPATH_LINE, {b, {0, 0}, {0, 0}}});
        return;
    }
    double d = std::hypot(b.x - a.x, b.y - a.y);
    // Short cords bend in proportion to their length. With d 50 and h 0.3, h becomes 0.15 and the
    // control points reach 15 pixels instead of 30, so they do not overshoot a small cord.
    if (d < 100)
        h = h * d / 100;
    double w = 0;
    if (t < 1) {
        // A fraction below zero would make the exponential grow instead of fade.
        double shape = std::max(t, 0.0);
        // A fading sine with two full swings as t runs from 0 to 1. At t 0.125 the sine is 1 and w
        // is 25 * exp(-0.1875), about 20.7 pixels.
        w = 25 * std::exp(-1.5 * shape) * std::sin(4 * k_pi * shape);
        if (d < 100)
            w = w * d / 100;
    }
    double rise = std::fabs(b.y - a.y);
    // Tall cords bend more, up to a limit. A rise of 120 gives 0.8 * 70 / 140 = 0.4, so h grows by
    // 1.4; from 190 on the factor stays at 1.8.
    if (rise > 50)
        h = h * (1 + 0.8 * std::min(140.0, rise - 50) / 140);
    // The second call runs from b to a, so the same w lands on the opposite side and the cord
    // swings as an S.
    t_pt c1 = perpendicular(a, b, 0, w), c2 = perpendicular(b, a, 0, w);
    // The first control point moves down from the start and the second up from the end, so the
    // cord leaves downwards and arrives from above.
    c1 = {std::trunc(c1.x), std::trunc(c1.y + 100 * h)};
    c2 = {std::trunc(c2.x), std::trunc(c2.y - 100 * h)};
    // A cord whose end is higher than its start has its control points drawn towards each other
    // sideways. The shift is the least of three limits: a horizontal gap of 20 with h 0.3 allows
    // 12, below the cap of 30, and it may not exceed the climb itself.
    if (a.y > b.y) {
        double shift = std::trunc(std::min({2 * std::fabs(b.x - a.x) * h, 30.0, a.y - b.y}));
        if (b.x > a.x) {
            c1.x += shift;
            c2.x -= shift;
        } else {
            c1.x -= shift;
            c2.x += shift;
        }
    }
    out_.push_back({CORDPATH_CURVE,
                    {{c1.x + o_, c1.y + o_}, {c2.x + o_, c2.y + o_}, {std::trunc(b.x) + o_, std::trunc(b.y) + o_}}});
}

// Blend 0 gives the anchor and 1 gives p; values between move in a straight line from one to the
// other.
t_pt blended(t_pt anchor, t_pt p, double blend)
{
    return {anchor.x * (1 - blend) + p.x * blend, anchor.y * (1 - blend) + p.y * blend};
}

/* The tight extents of a cubic from p0 (the extremes where its derivative
   is zero, on each axis). */
void cubic_extents(t_pt p0, const t_cordsegment &s, double &l, double &t, double &r, double &b)
{
    const t_pt p1 = s.points[0], p2 = s.points[1], p3 = s.points[2];
    auto at = [&](double u, double a0, double a1, double a2, double a3) {
        double v = 1 - u;
        return v * v * v * a0 + 3 * v * v * u * a1 + 3 * v * u * u * a2 + u * u * u * a3;
    };
    auto extend = [&](double a0, double a1, double a2, double a3, double &lo, double &hi) {
        lo = std::min({lo, a0, a3});
        hi = std::max({hi, a0, a3});
        // derivative / 3: qa u^2 + qb u + qc
        double qa = -a0 + 3 * a1 - 3 * a2 + a3, qb = 2 * (a0 - 2 * a1 + a2), qc = a1 - a0;
        std::vector<double> roots;
        // Without the cubic term the derivative is linear, and the quadratic formula would divide
        // by nearly zero. Values 0, 10, 10, 0 give qa 0, qb -20, qc 10, so the root is 0.5.
        if (std::fabs(qa) < 1e-12) {
            if (std::fabs(qb) > 1e-12)
                roots.push_back(-qc / qb);
        } else {
            double disc = qb * qb - 4 * qa * qc;
            // With a negative discriminant the axis has no turning point, so the end points
            // already give its extent.
            if (disc >= 0) {
                roots.push_back((-qb + std::sqrt(disc)) / (2 * qa));
                roots.push_back((-qb - std::sqrt(disc)) / (2 * qa));
            }
        }
        // Roots outside 0 to 1 lie beyond the drawn piece. For 0, 10, 10, 0 the root 0.5 yields
        // 7.5, a tighter limit than the control value 10.
        for (double u : roots)
            if (u > 0 && u < 1) {
                double v = at(u, a0, a1, a2, a3);
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
    };
    extend(p0.x, p1.x, p2.x, p3.x, l, r);
    extend(p0.y, p1.y, p2.y, p3.y, t, b);
}

// Needs at least one segment, or the inverted starting limits would come back as a huge negative
// size; patchline_buildpath turns away an empty list first.
t_rect extents_of(const std::vector<t_cordsegment> &segments)
{
    double l = 1e300, t = 1e300, r = -1e300, b = -1e300;
    // A curve segment does not store its own start, so the end of the segment before it is carried
    // along here.
    t_pt current = {0, 0};
    for (const t_cordsegment &s : segments) {
        if (s.op == CORDPATH_CURVE) {
            cubic_extents(current, s, l, t, r, b);
            current = s.points[2];
        } else if (s.op == CORDPATH_CIRCLE) {
            double radius = s.points[1].x;
            l = std::min(l, s.points[0].x - radius);
            r = std::max(r, s.points[0].x + radius);
            t = std::min(t, s.points[0].y - radius);
            b = std::max(b, s.points[0].y + radius);
        } else {
            current = s.points[0];
            l = std::min(l, current.x);
            r = std::max(r, current.x);
            t = std::min(t, current.y);
            b = std::max(b, current.y);
        }
    }
    return {l, t, r - l, b - t};
}

// Each refusal comes before the first segment is added, so on false both out and radius are
// untouched.
bool build_path(t_jpatchline *x, std::vector<t_cordsegment> &out, double *radius)
{
    t_jpatcher *p = as_patcher(x->l_patcher);
    for (long k = 0; k < x->l_midcount; ++k)
        if (!usable(x->l_midpoints[k]))
            return false;
    Animation anim = animation_of(x);
    const t_patchline_wiggle *w = patchline_extras(x).animation;
    t_pt s = {0, 0}, e = {0, 0};
    bool has_start = patchline_startpoint(x, &s), has_end = patchline_endpoint(x, &e);
    // A wiggling start with no point of its own takes the end point as its target. This must come
    // before the blend, which moves the start from the anchor towards that target.
    if (!has_start && w && w->w_startmoves && has_end) {
        s = e;
        has_start = true;
    }
    if (has_start && w && w->w_startmoves)
        s = blended(w->w_anchor, s, anim.blend);
    if (!has_end && w && w->w_endmoves && has_start) {
        e = s;
        has_end = true;
    }
    if (has_end && w && w->w_endmoves)
        e = blended(w->w_anchor, e, anim.blend);
    if (!has_start || !usable(s) || (has_end && !usable(e)))
        return false;

    double h = p ? p->p_curveheight : 0.3;
    // Nearly level cords without mid-points bend less. At a vertical gap of 0 h is halved, at 10
    // it keeps three quarters, and at 20 it is whole, so the change has no step.
    if (x->l_midcount == 0 && std::fabs(e.x - s.x) > 20 && std::fabs(e.y - s.y) < 20)
        h -= (20 - std::fabs(e.y - s.y)) / 40 * h;
    // An animation needs the curve even when cords are set to be straight, because only
    // Builder::curve uses the shape fraction.
    bool curved = anim.animating || jpatchline_get_curved();
    // The half pixel puts lines on pixel centres. It is left out for outlined cords of even width,
    // where the width is cut to a whole number first, so 2.9 counts as 2.
    double o = p && p->p_outlinedcords && static_cast<long>(p->p_cordwidth) % 2 == 0 ? 0.0 : 0.5;
    // True when exactly one end is attached.
    bool one_box = (x->l_box1 == nullptr) != (x->l_box2 == nullptr);
    bool loose_curve = curved && one_box && patchline_extras(x).straightthresh == 0;

    Builder path(out, o);
    path.move(s);
    t_pt last = s;
    for (long k = 0; k < x->l_midcount; ++k) {
        if (k == 0 && loose_curve)
            path.curve(s, x->l_midpoints[0], h, anim.t);
        else
            path.line(x->l_midpoints[k]);
        last = x->l_midpoints[k];
    }
    if (!x->l_box2 && x->l_midcount > 0)
        path.circle(last, 2); // the loose end of a cord being dragged
    else if (!curved)
        path.line(e);
    else if (x->l_midcount == 0 || (x->l_midcount == 1 && loose_curve))
        path.curve(last, e, h, anim.t);
    else
        path.line(e);
    *radius = curved ? 50 * h : 0;
    return true;
}

/* Whether segments p-q and r-s cross; in single precision, as the
   canvas draws them. */
bool segments_cross(t_pt p, t_pt q, t_pt r, t_pt s)
{
    const float px = static_cast<float>(p.x), py = static_cast<float>(p.y), qx = static_cast<float>(q.x),
                qy = static_cast<float>(q.y), rx = static_cast<float>(r.x), ry = static_cast<float>(r.y),
                sx = static_cast<float>(s.x), sy = static_cast<float>(s.y);
    // Ends that meet count as crossing even when the segments are parallel, a case the zero
    // denominator below would reject.
    if (qx == rx && qy == ry)
        return true;
    const float ax = qx - px, ay = qy - py, bx = sx - rx, by = sy - ry;
    const float denominator = ax * by - ay * bx;
    if (denominator == 0)
        return false; // parallel, collinear or of no length
    const float cx = rx - px, cy = ry - py;
    // u is the position of the crossing along p-q and v along r-s, both from 0 to 1 with the ends
    // included. For (0,0)-(10,0) and (5,-5)-(5,5) the denominator is 100 and both come out as 0.5.
    const float u = (cx * by - cy * bx) / denominator, v = (cx * ay - cy * ax) / denominator;
    return u >= 0 && u <= 1 && v >= 0 && v <= 1;
}

/* The rectangle's edges: top, right, bottom, left. */
void edges_of(const t_rect &r, t_pt edges[4][2])
{
    const t_pt tl = {r.x, r.y}, tr = {r.x + r.width, r.y}, br = {r.x + r.width, r.y + r.height},
               bl = {r.x, r.y + r.height};
    const t_pt made[4][2] = {{tl, tr}, {tr, br}, {br, bl}, {bl, tl}};
    for (int k = 0; k < 4; ++k) {
        edges[k][0] = made[k][0];
        edges[k][1] = made[k][1];
    }
}

/* The path as straight pieces: curves cut into short chords. */
std::vector<std::pair<t_pt, t_pt>> flattened(const t_cordpath &path)
{
    constexpr int k_steps = 32;
    std::vector<std::pair<t_pt, t_pt>> pieces;
    t_pt current = {0, 0};
    for (long k = 0; k < path.count; ++k) {
        const t_cordsegment &s = path.segments[k];
        if (s.op == CORDPATH_MOVE) {
            current = s.points[0];
        } else if (s.op == CORDPATH_LINE) {
            pieces.push_back({current, s.points[0]});
            current = s.points[0];
        } else if (s.op == CORDPATH_CURVE) {
            // The chords advance through from, while current must keep the curve's start until the
            // loop ends, because each sample is computed from it.
            t_pt from = current;
            for (int i = 1; i <= k_steps; ++i) {
                double u = static_cast<double>(i) / k_steps, v = 1 - u;
                t_pt to = {v * v * v * current.x + 3 * v * v * u * s.points[0].x + 3 * v * u * u * s.points[1].x +
                               u * u * u * s.points[2].x,
                           v * v * v * current.y + 3 * v * v * u * s.points[0].y + 3 * v * u * u * s.points[1].y +
                               u * u * u * s.points[2].y};
                pieces.push_back({from, to});
                from = to;
            }
            current = s.points[2];
        }
    }
    return pieces;
}

// The rectangle counts as its outline: a path lying wholly inside it, touching no edge, gives
// false.
bool path_crosses_edges(const t_cordpath &path, const t_rect &r)
{
    t_pt edges[4][2];
    edges_of(r, edges);
    const auto pieces = flattened(path);
    for (const auto &edge : edges)
        for (const auto &piece : pieces)
            if (segments_cross(piece.first, piece.second, edge[0], edge[1]))
                return true;
    return false;
}

void getbounds_method(t_object *line, t_rect *rect)
{
    jpatchline_getbounds(line, rect);
}

t_atom_long hittest_method(t_object *line, t_symbol *, long argc, t_atom *argv, t_atom *rv)
{
    long answer = -1;
    // The four values are x, y, width and height; with fewer the answer is -1, as for a miss.
    if (argc >= 4 && argv) {
        t_rect r = {atom_getfloat(argv), atom_getfloat(argv + 1), atom_getfloat(argv + 2), atom_getfloat(argv + 3)};
        answer = jpatchline_hittest(line, &r);
    }
    if (rv)
        atom_setlong(rv, answer);
    return answer;
}

} // namespace

void patchline_droppath(t_jpatchline *x)
{
    t_cordpathcache *cache = patchline_extras(x).path;
    if (!cache)
        return;
    // The cache is detached before anything in it is freed, so code reached from the painter's
    // free function cannot find it half freed.
    x->l_extras->path = nullptr;
    delete[] cache->path.segments;
    if (cache->paintcache && cache->paintcachefree)
        cache->paintcachefree(cache->paintcache);
    delete cache;
}

// A cached path is accepted without checking its age, so whatever changes the geometry must call
// patchline_droppath first.
bool patchline_buildpath(t_jpatchline *x)
{
    if (patchline_extras(x).path)
        return true;
    std::vector<t_cordsegment> segments;
    double radius = 0;
    if (!build_path(x, segments, &radius) || segments.empty())
        return false;
    // The empty initializer leaves paintcache null, which patchline_droppath relies on until a
    // painter stores something.
    auto *made = new t_cordpathcache{};
    made->path = {static_cast<long>(segments.size()), new t_cordsegment[segments.size()], radius};
    std::copy(segments.begin(), segments.end(), made->path.segments);
    t_rect r = extents_of(segments);
    // The margin is added on all four sides: with 2, a box at x 10 of width 100 becomes x 8, width
    // 104.
    double grow = (x->l_box1 == nullptr) != (x->l_box2 == nullptr) ? 3.0 : 2.0;
    made->bounds = {r.x - grow, r.y - grow, r.width + 2 * grow, r.height + 2 * grow};
    t_jpatcher *p = as_patcher(x->l_patcher);
    made->curveheight = p ? p->p_curveheight : 0.3;
    // This records the setting alone; a path curved only because of an animation is stored as not
    // curved.
    made->curved = jpatchline_get_curved() ? 1 : 0;
    // Without extras to hold it the cache has no owner, so both allocations are released here.
    if (!patchline_extras_set(x, &t_patchline_extras::path, made)) {
        delete[] made->path.segments;
        delete made;
        return false;
    }
    return true;
}

void patchline_addpath(t_class *c)
{
    class_addmethod(c, as_method(getbounds_method), "getbounds", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hittest_method), "hittest", ATOMTYPE_GIMMEBACK, 0);
}

} // namespace vyl::patcher

using vyl::patcher::as_line;

// The path stays owned by the cord's cache, so the pointer is good only until patchline_droppath
// runs. Null means that the object is not a cord or that no path can be built.
const t_cordpath *jpatchline_getpath(t_object *line)
{
    t_jpatchline *x = as_line(line);
    return x && vyl::patcher::patchline_buildpath(x) ? &x->l_extras->path->path : nullptr;
}

void jpatchline_getbounds(t_object *line, t_rect *rect)
{
    if (!rect)
        return;
    t_jpatchline *x = as_line(line);
    *rect = x && vyl::patcher::patchline_buildpath(x) ? x->l_extras->path->bounds : t_rect{0, 0, 0, 0};
}

long jpatchline_lineintersectsrect(t_pt a, t_pt b, t_rect *rect)
{
    if (!rect)
        return 0;
    const t_rect &r = *rect;
    // A segment with both ends beyond the same side cannot touch the rectangle, which spares the
    // four edge tests. The comparisons are strict, so one lying on an edge still goes through
    // them.
    if ((a.x < r.x && b.x < r.x) || (a.y < r.y && b.y < r.y) || (a.x > r.x + r.width && b.x > r.x + r.width) ||
        (a.y > r.y + r.height && b.y > r.y + r.height))
        return 0;
    t_pt edges[4][2];
    vyl::patcher::edges_of(r, edges);
    for (const auto &edge : edges)
        if (vyl::patcher::segments_cross(a, b, edge[0], edge[1]))
            return 1;
    return 0;
}

// Returns the index of the leg that was hit, or -1. With two mid-points, 0 is start to first, 1 is
// first to second and 2 is second to end. It reads the cached path without building one, so a cord
// with no cache answers -1.
long jpatchline_hittest(t_object *line, t_rect *rect)
{
    t_jpatchline *x = as_line(line);
    const t_cordpathcache *cache = x ? vyl::patcher::patchline_extras(x).path : nullptr;
    if (!cache || !rect)
        return -1;
    // Without mid-points the cord may be a curve, so the flattened path is tested; with them each
    // leg is tested as a straight line.
    if (x->l_midcount == 0)
        return vyl::patcher::path_crosses_edges(cache->path, *rect) ? 0 : -1;
    t_pt s = {0, 0}, e = {0, 0};
    const t_pt *m = x->l_midpoints;
    if (vyl::patcher::patchline_startpoint(x, &s) && jpatchline_lineintersectsrect(s, m[0], rect))
        return 0;
    for (long k = 1; k < x->l_midcount; ++k)
        if (jpatchline_lineintersectsrect(m[k - 1], m[k], rect))
            return k;
    // A cord whose end is loose stops at its last mid-point, so it has no final leg to test.
    if (x->l_box2 && vyl::patcher::patchline_endpoint(x, &e) &&
        jpatchline_lineintersectsrect(m[x->l_midcount - 1], e, rect))
        return static_cast<long>(x->l_midcount);
    return -1;
}
