/*
 * Where a cord meets its boxes and how its mid-points are edited: the
 * start and end points, inserting, removing, moving and offsetting
 * mid-points, the snap that pulls a new point level or plumb with its
 * neighbour, and the straight ends that keep a cord vertical where it
 * leaves an outlet or enters an inlet.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "jpatcher_record.h"
#include "jpatchline_record.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace vyl::patcher {
namespace {

/* An end within this of the outlet's (inlet's) x is drawn straight. */
constexpr double k_straight_distance = 6.0;
/* The longest trail a cord keeps. */
constexpr long k_most_midpoints = 512;

// The path goes before the notification, so that listeners who ask for it do not get the one built
// from the old points.
void changed(t_jpatchline *x)
{
    patchline_droppath(x);
    static t_symbol *const linechanged = gensym("linechanged");
    jpatcher_linenotify(x->l_patcher, &x->l_ob, linechanged);
}

/* The centre of an inlet's or outlet's area, in the patcher. */
bool io_centre(t_object *box, t_atom_long index, bool outlet, t_pt *p)
{
    // The inlet's or outlet's area is relative to its box, so the box's corner is added: a box at
    // x 100 with an outlet at 20 that is 8 wide gives 124. On failure p is not written.
    t_rect r = {0, 0, 0, 0}, io = {0, 0, 0, 0};
    if (jbox_get_patching_rect(box, &r) != KERNEL_ERR_NONE ||
        jbox_ioplacement(reinterpret_cast<t_jbox *>(box), nullptr, static_cast<long>(index), &io, nullptr, outlet) !=
            KERNEL_ERR_NONE)
        return false;
    *p = {r.x + io.x + io.width / 2, r.y + io.y + io.height / 2};
    return true;
}

bool box1_point(t_jpatchline *x, t_pt *p)
{
    return io_centre(x->l_box1, x->l_outletnum, true, p);
}

// The cord ends one unit above the inlet's centre, unlike box1_point, which uses the centre
// itself.
bool box2_point(t_jpatchline *x, t_pt *p)
{
    if (!io_centre(x->l_box2, x->l_inletnum, false, p))
        return false;
    p->y -= 1.0;
    return true;
}

// Resizes the block to exactly count points but leaves l_midcount alone; the caller fills the new
// points and sets the count. A null result is a failure only for a count above 0, and then the old
// trail stays in place.
bool grow_trail(t_jpatchline *x, long count)
{
    auto *grown = reinterpret_cast<t_pt *>(sysmem_resizeptr(x->l_midpoints, static_cast<long>(count * sizeof(t_pt))));
    if (!grown && count > 0)
        return false;
    x->l_midpoints = grown;
    return true;
}

/* The point a new mid-point k is levelled or plumbed against. */
bool snap_reference(t_jpatchline *x, long k, t_pt *ref)
{
    if (k > 0) {
        *ref = x->l_midpoints[k - 1];
        return true;
    }
    // The first point has no predecessor, so it is measured against the outlet, or without a
    // source box against what follows it: the cord's end for a lone point, otherwise the second
    // point.
    if (x->l_box1)
        return patchline_startpoint(x, ref);
    if (x->l_midcount == 1)
        return patchline_endpoint(x, ref);
    if (x->l_midcount > 1) {
        *ref = x->l_midpoints[1];
        return true;
    }
    return false;
}

// Moves the point along one axis at most, the one where it is already nearer to the reference;
// equal distances go to x. A threshold of zero or less returns the point as it came.
t_pt snapped(t_jpatchline *x, long k, t_pt p)
{
    t_pt ref;
    const double thresh = patchline_extras(x).straightthresh;
    if (thresh <= 0 || !snap_reference(x, k, &ref))
        return p;
    double dx = std::fabs(ref.x - p.x), dy = std::fabs(ref.y - p.y);
    // With threshold 5 and reference (100, 50), the point (103, 90) becomes (100, 90) and (140,
    // 52) becomes (140, 50), while (110, 90) stays.
    if (dx <= dy && dx <= thresh)
        p.x = ref.x;
    else if (dx > dy && dy <= thresh && !(k == 0 && x->l_box1))
        p.y = ref.y; // the first point of a sourced cord keeps its height below the outlet
    return p;
}

/* Decides one straight end from the end point and the trail's two
   points at that end; `moved` is the mid-point that moves onto the end's
   x, `anchor` the one whose distance decides. */
char decide_end(t_pt end, t_pt &moved, const t_pt &next, const t_pt &anchor)
{
    // The segment beyond is level, so sliding this point along it keeps it level. Where anchor is
    // the same point as moved, the distance below is then 0 and the end counts as straight.
    if (moved.y == next.y)
        moved.x = end.x;
    // The limit itself is outside: a distance of 5.9 is straight, 6.0 is not.
    if (std::fabs(anchor.x - end.x) < k_straight_distance) {
        moved.x = end.x;
        return 1;
    }
    return 0;
}

// Acts on the two flags without changing them, so it can be repeated after a box or the trail has
// moved.
void apply_straight_ends(t_jpatchline *x)
{
    long n = static_cast<long>(x->l_midcount);
    if (n < 2)
        return;
    t_pt s, e;
    // With a source box the first mid-point is lined up with the outlet. Without one the start is
    // the first mid-point itself, so the second is lined up with it.
    if (x->l_straightstart && patchline_startpoint(x, &s))
        x->l_midpoints[x->l_box1 ? 0 : 1].x = s.x;
    // Comes second and so wins where both ends write the same point, as in a trail of two points
    // with a source box and no destination box.
    if (x->l_straightend && patchline_endpoint(x, &e))
        x->l_midpoints[x->l_box2 ? n - 1 : n - 2].x = e.x;
}

// Decides both flags afresh from the current points, whereas apply_straight_ends only follows
// them. With fewer than two points, or where an end cannot be found, the flag keeps its value.
void straighten_ends(t_jpatchline *x)
{
    long n = static_cast<long>(x->l_midcount);
    if (n < 2)
        return;
    t_pt *m = x->l_midpoints;
    t_pt s, e;
    if (patchline_startpoint(x, &s))
        x->l_straightstart = decide_end(s, m[0], m[1], m[x->l_box1 ? 0 : 1]);
    if (patchline_endpoint(x, &e))
        x->l_straightend = decide_end(e, m[n - 1], m[n - 2], m[x->l_box2 ? n - 1 : n - 2]);
    // Needed for an end without a box: there decide_end only moves the end point onto itself, and
    // the neighbour that decided is lined up here.
    apply_straight_ends(x);
}

// Any index out of range means the last point: in a trail of 4, both -1 and 9 give 3. The trail
// must not be empty, or the result is -1; callers check that first.
long clamp_index(t_jpatchline *x, t_atom_long index)
{
    return index < 0 || index >= x->l_midcount ? static_cast<long>(x->l_midcount - 1) : static_cast<long>(index);
}

t_kernel_err get_point(long *count, t_atom **atoms, bool found, t_pt p)
{
    // The count is cleared so that no atoms are read after a failure.
    if (!found) {
        *count = 0;
        return KERNEL_ERR_GENERIC;
    }
    char alloc = 0;
    if (atom_alloc_array(2, count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    atom_setfloat(*atoms, p.x);
    atom_setfloat(*atoms + 1, p.y);
    *count = 2;
    return KERNEL_ERR_NONE;
}

t_kernel_err get_startpoint(t_jpatchline *x, t_object *, long *count, t_atom **atoms)
{
    t_pt p = {0, 0};
    bool found = patchline_startpoint(x, &p);
    return get_point(count, atoms, found, p);
}

t_kernel_err get_endpoint(t_jpatchline *x, t_object *, long *count, t_atom **atoms)
{
    t_pt p = {0, 0};
    bool found = patchline_endpoint(x, &p);
    return get_point(count, atoms, found, p);
}

t_kernel_err refuse(t_jpatchline *, t_object *, long, t_atom *)
{
    return KERNEL_ERR_GENERIC;
}

/* The start point (with a source box), the mid-points, the end point
   (with a destination box), as x y pairs; at most 1,024 values. */
t_kernel_err get_allpoints(t_jpatchline *x, t_object *, long *count, t_atom **atoms)
{
    // The cut falls at the end of the list: a full trail of 512 with both boxes makes 514 points,
    // or 1,028 values, so the last mid-point and the end point are left out.
    constexpr long k_most_values = 1024;
    std::vector<t_pt> points;
    t_pt p = {0, 0};
    // The box is tested because without one patchline_startpoint answers with the first mid-point,
    // which would then be listed twice. The end point below is guarded in the same way.
    if (x->l_box1 && patchline_startpoint(x, &p))
        points.push_back(p);
    points.insert(points.end(), x->l_midpoints, x->l_midpoints + x->l_midcount);
    if (x->l_box2 && patchline_endpoint(x, &p))
        points.push_back(p);
    long n = std::min<long>(2 * static_cast<long>(points.size()), k_most_values);
    if (n == 0) {
        *count = 0;
        return KERNEL_ERR_NONE;
    }
    char alloc = 0;
    if (atom_alloc_array(n, count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    for (long k = 0; k < n / 2; ++k) {
        atom_setfloat(*atoms + 2 * k, points[k].x);
        atom_setfloat(*atoms + 2 * k + 1, points[k].y);
    }
    *count = n;
    return KERNEL_ERR_NONE;
}

// Takes index, x and y. Too few arguments give -1 and leave the cord alone, as in the other
// handlers that need arguments.
t_atom_long msg_insertsegment(t_jpatchline *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 3)
        return -1;
    return jpatchline_insertsegment(&x->l_ob, atom_getlong(argv), atom_getfloat(argv + 1), atom_getfloat(argv + 2));
}

t_atom_long msg_removesegment(t_jpatchline *x, t_symbol *, long argc, t_atom *argv)
{
    return argc < 1 ? -1 : jpatchline_removesegment(&x->l_ob, atom_getlong(argv));
}

t_atom_long msg_setmidpoint(t_jpatchline *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 3)
        return -1;
    return jpatchline_setmidpoint(&x->l_ob, atom_getlong(argv), atom_getfloat(argv + 1), atom_getfloat(argv + 2));
}

t_atom_long msg_offsetmidpoints(t_jpatchline *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 2)
        return -1;
    jpatchline_offsetmidpoints(&x->l_ob, atom_getfloat(argv), atom_getfloat(argv + 1));
    return 0;
}

// An optional fourth argument lets the segment move freely in both directions; without it the move
// is held to one axis.
t_atom_long msg_movesegment(t_jpatchline *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 3)
        return -1;
    return jpatchline_movesegment(&x->l_ob, atom_getlong(argv), atom_getfloat(argv + 1), atom_getfloat(argv + 2),
                                  argc >= 4 ? atom_getlong(argv + 3) : 0);
}

// Without an argument listeners are notified; only an explicit 0 keeps it quiet.
t_atom_long msg_straighten(t_jpatchline *x, t_symbol *, long argc, t_atom *argv)
{
    jpatchline_straighten(&x->l_ob, argc < 1 || atom_getlong(argv) != 0);
    return 0;
}

} // namespace

// Values are taken in pairs and an odd one at the end is dropped, so 5 values make 2 points. No
// values, or a null argv, empty the trail.
t_kernel_err patchline_attr_setmidpoints(t_jpatchline *x, t_object *, long argc, t_atom *argv)
{
    long n = (argv ? argc : 0) / 2;
    if (n > k_most_midpoints)
        n = k_most_midpoints;
    std::vector<t_pt> points;
    for (long k = 0; k < n; ++k)
        points.push_back({atom_getfloat(argv + 2 * k), atom_getfloat(argv + 2 * k + 1)});
    patchline_setmidpoints_snapped(x, n, points.data(), true);
    // patchline_setmidpoints_snapped drops the path but tells nobody, so the notification is sent
    // here.
    changed(x);
    return KERNEL_ERR_NONE;
}

// A source box decides alone: if its outlet cannot be placed the call fails and does not fall back
// on the trail. A cord with neither source box nor mid-points starts where it ends, at the
// destination box.
bool patchline_startpoint(t_jpatchline *x, t_pt *p)
{
    if (x->l_box1)
        return box1_point(x, p);
    if (x->l_midcount > 0) {
        *p = x->l_midpoints[0];
        return true;
    }
    return x->l_box2 && box2_point(x, p);
}

bool patchline_endpoint(t_jpatchline *x, t_pt *p)
{
    if (x->l_box2)
        return box2_point(x, p);
    if (x->l_midcount > 0) {
        *p = x->l_midpoints[x->l_midcount - 1];
        return true;
    }
    return x->l_box1 && box1_point(x, p);
}

// The points must not lie in the cord's own l_midpoints, since resizing may move that block before
// they are read. If the resize fails the old trail is kept whole. The patcher's offset is added
// only to a pasted trail.
void patchline_setmidpoints_snapped(t_jpatchline *x, long count, const t_pt *points, bool pasted)
{
    t_pt offset = {0, 0};
    t_jpatcher *p = as_patcher(x->l_patcher);
    if (pasted && p)
        offset = p->p_offset;
    if (!grow_trail(x, count))
        return;
    // Set before the snapping, which reads the count to choose its reference.
    x->l_midcount = count;
    for (long k = 0; k < count; ++k)
        x->l_midpoints[k] = {points[k].x + offset.x, points[k].y + offset.y};
    // A second pass, as the first point may be measured against the second or the end, which must
    // be in place by then. Going upwards, each later point is compared with a predecessor that has
    // already been snapped.
    for (long k = 0; k < count; ++k)
        x->l_midpoints[k] = snapped(x, k, x->l_midpoints[k]);
    straighten_ends(x);
    patchline_droppath(x);
}

// The messages are registered as ATOMTYPE_GIMME, so each handler receives the raw argument list
// and checks its length itself.
void patchline_addgeometry(t_class *c)
{
    class_addmethod(c, as_method(msg_insertsegment), "insertsegment", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_removesegment), "removesegment", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_setmidpoint), "setmidpoint", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_offsetmidpoints), "offsetmidpoints", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_movesegment), "movesegment", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_straighten), "straighten", ATOMTYPE_GIMME, 0);
    const long readonly = ATTR_SET_OPAQUE | ATTR_SET_OPAQUE_USER;
    class_addattr(
        c, attribute_new("startpoint", gensym("float64"), readonly, as_method(get_startpoint), as_method(refuse)));
    class_addattr(c,
                  attribute_new("endpoint", gensym("float64"), readonly, as_method(get_endpoint), as_method(refuse)));
    class_addattr(c,
                  attribute_new("allpoints", gensym("float64"), readonly, as_method(get_allpoints), as_method(refuse)));
}

} // namespace vyl::patcher

using vyl::patcher::as_line;

namespace {

// On an error x and y are left untouched; either may be null.
t_kernel_err point_out(t_object *line, bool start, double *x, double *y)
{
    t_jpatchline *l = as_line(line);
    t_pt p = {0, 0};
    if (!l || !(start ? vyl::patcher::patchline_startpoint(l, &p) : vyl::patcher::patchline_endpoint(l, &p)))
        return KERNEL_ERR_GENERIC;
    if (x)
        *x = p.x;
    if (y)
        *y = p.y;
    return KERNEL_ERR_NONE;
}

} // namespace

t_kernel_err jpatchline_getstartpoint(t_object *line, double *x, double *y)
{
    return point_out(line, true, x, y);
}

t_kernel_err jpatchline_getendpoint(t_object *line, double *x, double *y)
{
    return point_out(line, false, x, y);
}

void jpatchline_notifychanged(t_object *line)
{
    if (t_jpatchline *l = as_line(line))
        vyl::patcher::changed(l);
}

// Stores the point exactly as given: neither the snap nor the straight ends are applied, unlike
// when the whole trail is set. Returns -1 if line is no cord and an out-of-memory error for a full
// trail or a failed resize.
t_atom_long jpatchline_insertsegment(t_object *line, t_atom_long index, double x, double y)
{
    t_jpatchline *l = as_line(line);
    if (!l)
        return -1;
    if (l->l_midcount >= vyl::patcher::k_most_midpoints ||
        !vyl::patcher::grow_trail(l, static_cast<long>(l->l_midcount + 1)))
        return KERNEL_ERR_OUT_OF_MEM;
    // A negative index, or one past the end, appends.
    long at = index < 0 || index > l->l_midcount ? static_cast<long>(l->l_midcount) : static_cast<long>(index);
    // Runs from the end down, so that each point is copied before its place is overwritten.
    for (long k = static_cast<long>(l->l_midcount); k > at; --k)
        l->l_midpoints[k] = l->l_midpoints[k - 1];
    l->l_midpoints[at] = {x, y};
    ++l->l_midcount;
    vyl::patcher::changed(l);
    return 0;
}

// Removing from an empty trail succeeds and notifies nobody. The block keeps its size; the next
// grow_trail fits it to the count.
t_atom_long jpatchline_removesegment(t_object *line, t_atom_long index)
{
    t_jpatchline *l = as_line(line);
    if (!l)
        return -1;
    if (l->l_midcount <= 0)
        return 0;
    long at = vyl::patcher::clamp_index(l, index);
    for (long k = at + 1; k < l->l_midcount; ++k)
        l->l_midpoints[k - 1] = l->l_midpoints[k];
    --l->l_midcount;
    vyl::patcher::changed(l);
    return 0;
}

t_atom_long jpatchline_setmidpoint(t_object *line, t_atom_long index, double x, double y)
{
    t_jpatchline *l = as_line(line);
    if (!l || l->l_midcount <= 0)
        return -1;
    long at = vyl::patcher::clamp_index(l, index);
    // Snapped against the neighbour's current place; the neighbours stay put and the straight
    // flags are not decided again.
    l->l_midpoints[at] = vyl::patcher::snapped(l, at, {x, y});
    vyl::patcher::changed(l);
    return 0;
}

void jpatchline_offsetmidpoints(t_object *line, double dx, double dy)
{
    t_jpatchline *l = as_line(line);
    if (!l || l->l_midcount <= 0)
        return;
    for (long k = 0; k < l->l_midcount; ++k) {
        l->l_midpoints[k].x += dx;
        l->l_midpoints[k].y += dy;
    }
    // The boxes have not moved, so a straight end is pulled back into line: with an outlet at x 50
    // and a straight start, an offset of (10, 5) leaves the first point at x 50 and only its y
    // changes.
    vyl::patcher::apply_straight_ends(l);
    vyl::patcher::changed(l);
}

// The index names a segment by its later point, so 1 is the one between the first two mid-points.
// The stretches that run to the boxes have no index here and give -1.
t_atom_long jpatchline_movesegment(t_object *line, t_atom_long index, double dx, double dy, t_atom_long free)
{
    t_jpatchline *l = as_line(line);
    if (!l || index < 1 || index >= l->l_midcount)
        return -1;
    t_pt &a = l->l_midpoints[index - 1];
    t_pt &b = l->l_midpoints[index];
    // An upright segment moves only sideways and a level one only up or down: (50, 20) to (50, 80)
    // moved by (10, 7) lands at x 60 with its heights unchanged. The exact comparison works after
    // a snap, which copies the coordinate.
    if (!free && a.x == b.x)
        dy = 0;
    else if (!free && a.y == b.y)
        dx = 0;
    a.x += dx;
    a.y += dy;
    b.x += dx;
    b.y += dy;
    vyl::patcher::changed(l);
    return 0;
}

void jpatchline_straighten(t_object *line, long notify)
{
    t_jpatchline *l = as_line(line);
    if (!l)
        return;
    // A box at either end moved: the path follows, whatever the trail does.
    vyl::patcher::patchline_droppath(l);
    // A copy of the trail, as apply_straight_ends edits it in place and listeners are told only if
    // some point really moved.
    std::vector<t_pt> before(l->l_midpoints, l->l_midpoints + l->l_midcount);
    char start = l->l_straightstart, end = l->l_straightend;
    vyl::patcher::apply_straight_ends(l);
    bool moved = start != l->l_straightstart || end != l->l_straightend;
    for (long k = 0; !moved && k < l->l_midcount; ++k)
        moved = before[k].x != l->l_midpoints[k].x || before[k].y != l->l_midpoints[k].y;
    if (notify && moved)
        vyl::patcher::changed(l);
}
