/*
 * What lies under the mouse and where the arrow keys lead: the box that
 * is really hit at a point (front first, asking each box which of its
 * parts the point touches), the nearest box, inlet or outlet, the cord
 * under the point, the boxes between two cords, and the next box in a
 * direction.
 */
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "jpatcher_record.h"
#include "jpatchline_record.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/patcherview.h"

namespace {

// Compared with squared distances, so it stands for a reach of 100000 units; as the tests use a
// strict less-than, a box or connector that far away or farther is not picked and the search ends
// with none.
constexpr double k_far = 1e10;

// Gives null for an atom that holds no object, so callers that take atoms from outside have to
// test the result before reading the box record.
t_object *box_of(const t_atom &a)
{
    return a.a_type == ATOMTYPE_OBJ ? static_cast<t_object *>(atom_getobj(&a)) : nullptr;
}

// A null view counts as not presenting, which makes the two functions below fall back to the
// patching layout.
bool presenting(t_object *view)
{
    return view && patcherview_get_presentation(view);
}

t_symbol *rect_name_for(t_object *view)
{
    return presenting(view) ? _sym_(presentation_rect) : _sym_(patching_rect);
}

// Reads the same rectangle that rect_name_for names, straight from the record. The two must keep
// choosing alike: the searches test containment by name and measure distance with this one, and a
// mismatch would mix two layouts in one answer.
t_rect rect_for(t_object *box, t_object *view)
{
    auto *b = reinterpret_cast<t_jbox *>(box);
    return presenting(view) ? b->b_presentation_rect : b->b_patching_rect;
}

/* The boxes a click can reach: shown, taking clicks, not in a locked
   background, in the presentation when the view shows it.  (The same as
   the attribute queries "hidden" 0, "ignoreclick" 0, ..., read from the
   box record: the hit test runs on every mouse move.) */
struct Clickable {
    bool bglocked;
    bool presentation;
};

// Distance from v to the range lo..hi along one axis, 0 inside it and on its edges. For the range
// 10..30, v = 5 gives 5, v = 37 gives 7 and v = 20 gives 0. Taking it once per axis gives the
// shortest distance from a point to a rectangle.
double gap(double v, double lo, double hi)
{
    return v < lo ? lo - v : v > hi ? v - hi : 0;
}

// Two conditions depend on the mode: a background box drops out only while the background is
// locked, and a box missing from the presentation only while the view shows the presentation.
bool clickable_box(const Clickable &c, t_object *box)
{
    auto *b = reinterpret_cast<t_jbox *>(box);
    return !b->b_hidden && !b->b_ignoreclick && !(c.bglocked && b->b_background) && (!c.presentation || b->b_presentation);
}

/* A box a click at the point can reach.  A box out of reach answers nothing
   to jbox_hittest, so leaving it out gives the answer asking it would, and
   a miss in empty space costs one pass over the boxes, not one per box. */
bool reachable(const Clickable &c, t_object *box, double x, double y)
{
    return clickable_box(c, box) && jbox_withinhitreach(reinterpret_cast<t_jbox *>(box), x, y);
}

/* A box the hit test may ask, with its place in the stacking order: of the
   boxes under the point the front one is asked first (-1 for a box the
   patcher does not hold).  Candidates keep the order of the list they came
   from, so ties of distance go to the earlier one. */
struct Candidate {
    t_object *box;
    long zpos;
};

void rank_by_stacking(t_object *patcher, std::vector<Candidate> &candidates)
{
    std::vector<t_atom> ordered(candidates.size());
    for (size_t k = 0; k < candidates.size(); ++k)
        atom_setobj(&ordered[k], candidates[k].box);
    // With 0 the sort runs back to front, so a higher index means nearer the front, which is what
    // nearest_candidate expects of zpos. Candidates A, B, C stacked C, A, B from the back get 1, 2
    // and 0.
    jpatcher_sortboxes_byzorder(patcher, 0, static_cast<long>(ordered.size()), ordered.data());
    std::unordered_map<t_object *, long> rank;
    // emplace keeps the first entry, so a box listed twice has one rank, shared by both of its
    // candidates.
    for (size_t k = 0; k < ordered.size(); ++k)
        rank.emplace(box_of(ordered[k]), static_cast<long>(k));
    // The ranks are written back into the candidates rather than the candidates being sorted,
    // because their own order decides ties of distance.
    for (Candidate &c : candidates) {
        auto found = rank.find(c.box);
        c.zpos = found == rank.end() ? -1 : found->second;
    }
}

/* The nearest box as jpatcher_nearestbox chooses it: the front one of those
   whose rectangle holds the point, else the one whose rectangle is nearest. */
std::vector<Candidate>::iterator nearest_candidate(t_object *view, std::vector<Candidate> &candidates, double x,
                                                   double y)
{
    t_symbol *rectname = rect_name_for(view);
    t_pt pt = {x, y};
    auto front = candidates.end();
    // A box that holds the point wins over any that does not, however near; among several, the
    // highest zpos wins, and with equal ranks the strict comparison keeps the earlier one.
    for (auto it = candidates.begin(); it != candidates.end(); ++it)
        if (jbox_intersectspt(reinterpret_cast<t_jbox *>(it->box), rectname, &pt) &&
            (front == candidates.end() || it->zpos > front->zpos))
            front = it;
    if (front != candidates.end())
        return front;
    auto nearest = candidates.end();
    // Squared distances are enough for comparing, so no root is taken. A point 3 left of and 4
    // above a rectangle scores 9 + 16 = 25.
    double best = k_far;
    for (auto it = candidates.begin(); it != candidates.end(); ++it) {
        t_rect r = rect_for(it->box, view);
        double dx = gap(x, r.x, r.x + r.width), dy = gap(y, r.y, r.y + r.height);
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = it;
        }
    }
    // This is the end iterator when the list is empty or no box is closer than k_far; the caller
    // must test for it before using the result.
    return nearest;
}

// Each output is optional. The hit tests call this before checking their arguments, so even a
// failed call leaves a clean "nothing hit" in whatever the caller passed.
void clear_hit(long *part, t_object **box, long *extra)
{
    if (part)
        *part = 0;
    if (box)
        *box = nullptr;
    if (extra)
        *extra = 0;
}

/* Asks the nearest remaining box which of its parts the point hits, until
   one answers a part. */
void hit_nearest(t_object *view, std::vector<Candidate> &candidates, long *part, t_object **box, long *extra, double x,
                 double y)
{
    // Each turn either returns or removes one candidate, so the loop ends after at most as many
    // turns as there are boxes.
    while (!candidates.empty()) {
        auto nearest = nearest_candidate(view, candidates, x, y);
        if (nearest == candidates.end())
            return;
        // Fresh for each box, so an index left by one that answered no part cannot be reported
        // with the next one's part.
        long code = 0, index = 0;
        jbox_hittest(reinterpret_cast<t_jbox *>(nearest->box), view, 0, &code, &index, x, y);
        // Part 0 means the box lets the point through, and the one behind it gets its turn: if the
        // front box at zpos 4 answers 0, it is dropped and a box under the point at zpos 2 is
        // asked next.
        if (code != 0) {
            if (part)
                *part = code;
            if (box)
                *box = nearest->box;
            if (extra)
                *extra = index;
            return;
        }
        // Erasing keeps the order of the rest but makes iterators invalid, which is why the
        // nearest one is looked up again on each turn.
        candidates.erase(nearest);
    }
}

/* Distances of a candidate from `from` in a direction: the primary one
   along it and whether the two overlap across it. */
struct Step {
    double primary;
    // 0 when the boxes overlap across the direction, otherwise the offset of their left or top
    // edges; beats looks only at whether it is 0.
    double secondary;
};

Step step_towards(const t_rect &f, const t_rect &b, long direction)
{
    const double fx = f.x, fy = f.y, fr = f.x + f.width, fb = f.y + f.height;
    const double bx = b.x, by = b.y, br = b.x + b.width, bb = b.y + b.height;
    // Touching edges count as overlap. The last clause catches a box that spans the whole range:
    // for 20..40 against 0..100 neither end lies inside, yet they overlap.
    auto overlap = [](double lo, double hi, double a, double z) {
        return (a >= lo && a <= hi) || (z >= lo && z <= hi) || (a <= lo && z >= hi);
    };
    Step s = {0, 0};
    // 1 leads to smaller y, 2 to larger y, 3 to smaller x and 4 to larger x. The gap between
    // facing edges is used when it is not negative, else the distance between the like edges, so a
    // partly overlapping box can still be reached. Going 1 from a top at 100, a box at 60..80
    // gives 20, one at 90..120 gives 10, and one at 130..150 gives -30, which the caller rejects.
    switch (direction) {
    case 1: s.primary = fy - bb < 0 ? fy - by : fy - bb; break;
    case 2: s.primary = by - fb < 0 ? bb - fb : by - fb; break;
    case 3: s.primary = fx - br < 0 ? fx - bx : fx - br; break;
    default: s.primary = bx - fr < 0 ? br - fr : bx - fr; break;
    }
    if (direction <= 2)
        s.secondary = overlap(fx, fr, bx, br) ? 0 : std::fabs(fx - bx);
    else
        s.secondary = overlap(fy, fb, by, bb) ? 0 : std::fabs(fy - by);
    return s;
}

bool beats(const Step &candidate, const Step &best)
{
    // Overlap across the direction outranks distance: a box straight ahead at 200 beats one off to
    // the side at 10.
    if ((candidate.secondary == 0) != (best.secondary == 0))
        return candidate.secondary == 0;
    // With equal distances the later box in the list replaces the earlier one.
    return candidate.primary <= best.primary;
}

std::vector<t_atom> all_box_atoms(t_object *patcher)
{
    long n = 0;
    t_atom *atoms = nullptr;
    std::vector<t_atom> boxes;
    if (jpatcher_getboxes(patcher, &n, &atoms) == KERNEL_ERR_NONE && atoms)
        boxes.assign(atoms, atoms + n);
    // The array from jpatcher_getboxes is the caller's to free; its atoms have been copied into
    // the vector by now.
    sysmem_freeptr(atoms);
    return boxes;
}

} // namespace

// Chooses among the given boxes without testing whether they are hidden or take clicks, unlike the
// hit tests. Success with a null *box means the list was empty or nothing was near enough.
t_kernel_err jpatcher_nearestbox(t_object *patcher, t_object *view, long count, t_atom *boxes, t_object **box, double x,
                                 double y)
{
    if (!patcher || !box || (count > 0 && !boxes))
        return KERNEL_ERR_GENERIC;
    *box = nullptr;
    if (count <= 0)
        return KERNEL_ERR_NONE;
    // The selector and the sort work on this copy, so the caller's array stays whole and in order
    // for the distance search below.
    std::vector<t_atom> under(boxes, boxes + count);
    long n = count;
    t_jpatcher_pointarg at = {rect_name_for(view), {x, y}, 0};
    jpatcher_apply_selector(patcher, jpatcher_ptintersectsboxrect_selector, &at, &n, under.data());
    if (n > 0) {
        // With 1 the sort puts the front box first, the reverse of the order rank_by_stacking asks
        // for.
        jpatcher_sortboxes_byzorder(patcher, 1, n, under.data());
        *box = box_of(under[0]);
        return KERNEL_ERR_NONE;
    }
    double best = k_far;
    for (long k = 0; k < count; ++k) {
        t_object *b = box_of(boxes[k]);
        if (!b)
            continue;
        t_rect r = rect_for(b, view);
        double dx = gap(x, r.x, r.x + r.width), dy = gap(y, r.y, r.y + r.height);
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            *box = b;
        }
    }
    return KERNEL_ERR_NONE;
}

// A miss is also a success: the caller tells it by part 0 and a null box, and an error is returned
// only for a missing view or something that is no patcher.
t_kernel_err jpatcher_hittest(t_object *patcher, t_object *view, long *part, t_object **box, long *extra, double x,
                              double y)
{
    clear_hit(part, box, extra);
    t_jpatcher *p = vyl::patcher::as_patcher(patcher);
    if (!p || !view)
        return KERNEL_ERR_GENERIC;
    const Clickable clickable = {p->p_bglocked != 0, presenting(view)};
    std::vector<Candidate> candidates;
    long position = 0;
    // The box list runs back to front: its order is the stacking order.
    for (t_object *b : p->p_boxes->items()) {
        if (reachable(clickable, b, x, y))
            candidates.push_back({b, position});
        // Counted for skipped boxes too, so zpos is the true place in the patcher's list; gaps do
        // no harm, as only the order of the values matters.
        ++position;
    }
    hit_nearest(view, candidates, part, box, extra, x, y);
    return KERNEL_ERR_NONE;
}

// The same test limited to the caller's boxes, whose order need not be the stacking order, so the
// ranks have to be worked out. A null array is treated as an empty one and gives a miss.
t_kernel_err jpatcher_hittest_among(t_object *patcher, t_object *view, long count, const t_atom *boxes, long *part,
                                    t_object **box, long *extra, double x, double y)
{
    clear_hit(part, box, extra);
    t_jpatcher *p = vyl::patcher::as_patcher(patcher);
    if (!p || !view)
        return KERNEL_ERR_GENERIC;
    const Clickable clickable = {p->p_bglocked != 0, presenting(view)};
    std::vector<Candidate> candidates;
    for (long k = 0; k < count && boxes; ++k)
        if (t_object *b = box_of(boxes[k]); b && reachable(clickable, b, x, y))
            candidates.push_back({b, -1});
    // A single candidate has no rival, so the sort and the lookup table are spared.
    if (candidates.size() > 1)
        rank_by_stacking(patcher, candidates);
    else if (!candidates.empty())
        candidates.front().zpos = 0;
    hit_nearest(view, candidates, part, box, extra, x, y);
    return KERNEL_ERR_NONE;
}

// Finds the inlet or outlet whose centre is nearest to the point. A null `other` accepts every
// connector on the requested sides; otherwise only those that could be joined to number `othernum`
// of `other`, which itself is skipped. Finding none is a success with a null *box and *index -1,
// and *isinlet is written only when one is found.
t_kernel_err jpatcher_nearestconnectableio(t_object *patcher, t_object *view, t_object *other, long othernum,
                                           long outlets, long inlets, long count, t_atom *boxes, t_object **box,
                                           long *index, long *isinlet, double x, double y)
{
    if (!patcher || !box || !index || (count > 0 && !boxes))
        return KERNEL_ERR_GENERIC;
    *box = nullptr;
    *index = -1;
    double best = k_far;
    for (long k = 0; k < count; ++k) {
        t_object *b = box_of(boxes[k]);
        if (!b || b == other)
            continue;
        auto *jb = reinterpret_cast<t_jbox *>(b);
        t_rect r = rect_for(b, view);
        // Side 0 is the outlets and side 1 the inlets, so at equal distance an outlet of a box
        // wins over its inlet.
        for (int inlet_side = 0; inlet_side < 2; ++inlet_side) {
            if (!(inlet_side ? inlets : outlets))
                continue;
            long ios = inlet_side ? jbox_numinlets(jb) : jbox_numoutlets(jb);
            for (long i = 0; i < ios; ++i) {
                // The call takes the box with the inlet first, then the one with the outlet, then
                // the outlet and inlet numbers. The roles of `jb` and `other` therefore swap with
                // the side, and so do `i` and `othernum`.
                if (other &&
                    !(inlet_side ? jbox_outletcanconnecttoinlet(jb, reinterpret_cast<t_jbox *>(other), othernum, i)
                                 : jbox_outletcanconnecttoinlet(reinterpret_cast<t_jbox *>(other), jb, i, othernum)))
                    continue;
                t_rect io = {0, 0, 0, 0};
                if (jbox_ioplacement(jb, view, i, &io, nullptr, !inlet_side) != KERNEL_ERR_NONE)
                    continue;
                // The placement is relative to the box, so the box's corner is added before the
                // point is taken away. With a box at x 100, a connector at 10 that is 8 wide and a
                // point at 110, cx is 100 + 10 + 4 - 110 = 4.
                double cx = r.x + io.x + io.width / 2 - x, cy = r.y + io.y + io.height / 2 - y;
                if (cx * cx + cy * cy < best) {
                    best = cx * cx + cy * cy;
                    *box = b;
                    *index = i;
                    if (isinlet)
                        *isinlet = inlet_side;
                }
            }
        }
    }
    return KERNEL_ERR_NONE;
}

t_kernel_err jpatcher_nearestinlet(t_object *patcher, t_object *view, long count, t_atom *boxes, t_object **box,
                                   long *inlet, double x, double y)
{
    return jpatcher_nearestconnectableio(patcher, view, nullptr, 0, 0, 1, count, boxes, box, inlet, nullptr, x, y);
}

t_kernel_err jpatcher_nearestoutlet(t_object *patcher, t_object *view, long count, t_atom *boxes, t_object **box,
                                    long *outlet, double x, double y)
{
    return jpatcher_nearestconnectableio(patcher, view, nullptr, 0, 1, 0, count, boxes, box, outlet, nullptr, x, y);
}

// A negative result means the cord misses the rectangle; 0 or more is a hit and is what
// jpatcher_hittest_line hands on as the distance.
long jpatcher_hittestline_cmpfun(t_object *line, t_rect *rect)
{
    return jpatchline_hittest(line, rect);
}

t_kernel_err jpatcher_hittest_line(t_object *patcher, t_object *view, t_object **line, long *distance, double x,
                                   double y)
{
    t_jpatcher *p = vyl::patcher::as_patcher(patcher);
    if (!p || !line)
        return KERNEL_ERR_GENERIC;
    *line = nullptr;
    // A 5 by 5 square about the point, so a thin cord need not be met exactly: x = 100 covers 98
    // to 103.
    t_rect r = {x - 2, y - 2, 5, 5};
    for (t_object *candidate : p->p_lines->items()) {
        long hit = jpatcher_hittestline_cmpfun(candidate, &r);
        if (hit >= 0) {
            *line = candidate;
            if (distance)
                *distance = hit;
            // The first cord in list order that is hit wins, even if a later one is closer. On a
            // miss *line stays null and *distance is not touched.
            break;
        }
    }
    return KERNEL_ERR_NONE;
}

// Answers 1 for a box to keep: it can be joined to connector `othernum` of `other`, and its centre
// lies on the same side of both cords as the reference point.
long jpatcher_hasconnectableiobetweenlines_selector(t_object *box, void *argument)
{
    auto *a = static_cast<t_jpatcher_betweenarg *>(argument);
    auto *jb = reinterpret_cast<t_jbox *>(box);
    auto *other = reinterpret_cast<t_jbox *>(a->other);
    if (box == a->other)
        return 0;
    bool connectable = a->wantinlet ? jbox_outletcanconnect(jb, other, a->othernum) != 0
                                    : jbox_inletcanconnect(jb, other, a->othernum) != 0;
    if (!connectable)
        return 0;
    t_rect r = rect_for(box, a->view);
    double cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    // The sign of the cross product tells the side of the endless line through p1 and p2; a point
    // on the line gives 0 and counts as neither side. For a line from (0,0) to (0,10) and the
    // reference (5,5), side_r is -50; a centre at (20,3) gives -200 and passes, one at (-1,3)
    // gives 10 and fails.
    auto same_side = [&](t_pt p1, t_pt p2) {
        double side_r = (p2.x - p1.x) * (a->ref.y - p1.y) - (p2.y - p1.y) * (a->ref.x - p1.x);
        double side_c = (p2.x - p1.x) * (cy - p1.y) - (p2.y - p1.y) * (cx - p1.x);
        return (side_r > 0 && side_c > 0) || (side_r < 0 && side_c < 0);
    };
    return same_side(a->a1, a->a2) && same_side(a->b1, a->b2) ? 1 : 0;
}

t_kernel_err jpatcher_hasconnectableiobetweenlines(t_object *patcher, t_jpatcher_betweenarg *argument, long *count,
                                                   t_atom *boxes)
{
    return jpatcher_apply_selector(patcher, jpatcher_hasconnectableiobetweenlines_selector, argument, count, boxes);
}

t_kernel_err jpatcher_hasconnectableinletbetweenlines(t_object *patcher, t_object *view, t_object *other, long outlet,
                                                      long *count, t_atom *boxes, double rx, double ry, double a1x,
                                                      double a1y, double a2x, double a2y, double b1x, double b1y,
                                                      double b2x, double b2y)
{
    // Filled by position, so the order must follow the fields of the struct; the 1 is `wantinlet`,
    // and `outlet` becomes the `othernum` that the selector reads as an outlet of `other`.
    t_jpatcher_betweenarg a = {view, other, outlet, 1, {rx, ry}, {a1x, a1y}, {a2x, a2y}, {b1x, b1y}, {b2x, b2y}};
    return jpatcher_hasconnectableiobetweenlines(patcher, &a, count, boxes);
}

t_kernel_err jpatcher_hasconnectableoutletbetweenlines(t_object *patcher, t_object *view, t_object *other, long inlet,
                                                       long *count, t_atom *boxes, double rx, double ry, double a1x,
                                                       double a1y, double a2x, double a2y, double b1x, double b1y,
                                                       double b2x, double b2y)
{
    t_jpatcher_betweenarg a = {view, other, inlet, 0, {rx, ry}, {a1x, a1y}, {a2x, a2y}, {b1x, b1y}, {b2x, b2y}};
    return jpatcher_hasconnectableiobetweenlines(patcher, &a, count, boxes);
}

// A direction outside 1 to 4 or a missing argument is not an error: the call succeeds and *next,
// when given, is null. The same answer means that no box lies that way.
t_kernel_err jpatcher_findnextbox(t_object *patcher, t_object *view, t_object *from, long direction, long count,
                                  t_atom *boxes, t_object **next)
{
    if (next)
        *next = nullptr;
    if (!patcher || !from || !next || direction < 1 || direction > 4)
        return KERNEL_ERR_NONE;
    // Without a list from the caller every box of the patcher competes, with no test for hidden
    // ones.
    std::vector<t_atom> candidates =
        count > 0 && boxes ? std::vector<t_atom>(boxes, boxes + count) : all_box_atoms(patcher);
    const t_rect f = rect_for(from, view);
    Step best = {0, 0};
    for (const t_atom &a : candidates) {
        t_object *b = box_of(a);
        if (!b || b == from)
            continue;
        Step s = step_towards(f, rect_for(b, view), direction);
        // Drops boxes that lie behind the starting one or are level with it, which keeps a
        // repeated key press moving onward.
        if (s.primary <= 0)
            continue;
        // The starting value of `best` would pass for a perfect match, so the first box is taken
        // without comparing it.
        if (!*next || beats(s, best)) {
            *next = b;
            best = s;
        }
    }
    return KERNEL_ERR_NONE;
}
