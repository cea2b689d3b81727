/*
 * Snapping while boxes are dragged, sized, dropped or placed by keys: a
 * point onto the patcher's grid, onto an edge or centre of a nearby box,
 * and a box sideways so that a cord to or from it becomes vertical.  The
 * caller chooses when to snap, the distance and which result to apply.
 */
#include <algorithm>
#include <cmath>
#include <unordered_set>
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
#include "vyl/internal/mess.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/patcherview.h"

namespace {

// Rounds v to the nearest multiple of grid, with halves going away from zero. With a grid of 15,
// 22 becomes 29.5 and then 15, 22.5 becomes 30, and -22.5 becomes -30.
double snap_to(double v, double grid)
{
    // Written as a negation so that a NaN grid, like zero or a negative one, leaves v unchanged
    // instead of reaching fmod.
    if (!(grid > 0))
        return v;
    // The half step must follow the sign of v because fmod keeps the sign of its first operand;
    // adding a positive half to negative values would round them differently from positive ones.
    v += v > 0 ? grid / 2 : -grid / 2;
    return v - std::fmod(v, grid);
}

t_rect rect_of(t_object *box, t_symbol *rectname)
{
    t_rect r = {0, 0, 0, 0};
    jbox_get_rect_for_sym(box, rectname, &r);
    return r;
}

/* The feature a snap mode compares, and whether it lies along x. */
double feature(const t_rect &r, long mode, bool *along_x)
{
    *along_x = mode == 1 || mode == 3 || mode == 6;
    switch (mode) {
    case 1: return r.x;
    case 2: return r.y;
    case 3: return r.x + r.width;
    case 4: return r.y + r.height;
    case 5: return r.y + r.height / 2;
    // Mode 6 lands here, as would an unknown mode, but selector_for turns down unknown modes
    // before jpatcher_snappointtoobject asks for a feature.
    default: return r.x + r.width / 2;
    }
}

// Shared body of the six selectors below. It compares one coordinate only, so a box far away along
// the other axis still passes; the limit itself counts as near.
long near_feature(t_object *box, void *argument, long mode)
{
    auto *a = static_cast<t_jpatcher_pointarg *>(argument);
    bool along_x = false;
    double v = feature(rect_of(box, a->rectname), mode, &along_x);
    return std::fabs(v - (along_x ? a->pt.x : a->pt.y)) <= a->distance ? 1 : 0;
}

using Selector = long (*)(t_object *box, void *argument);

// The mode numbers must agree with those in feature(), since the selector picks the box and
// feature() then supplies the coordinate to snap to.
Selector selector_for(long mode)
{
    switch (mode) {
    case 1: return jpatcher_leftedgeisnearto_selector;
    case 2: return jpatcher_topedgeisnearto_selector;
    case 3: return jpatcher_rightedgeisnearto_selector;
    case 4: return jpatcher_bottomedgeisnearto_selector;
    case 5: return jpatcher_vcenterisnearto_selector;
    case 6: return jpatcher_hcenterisnearto_selector;
    default: return nullptr;
    }
}

// Returns a copy because the filters in jpatcher_snappointtoobject work in place on the array, and
// the caller's atoms must stay as they were. A zero count or a null array means every box of the
// patcher, not an empty choice.
std::vector<t_atom> candidates_of(t_object *patcher, long count, t_atom *boxes)
{
    if (count > 0 && boxes)
        return std::vector<t_atom>(boxes, boxes + count);
    long n = 0;
    t_atom *atoms = nullptr;
    std::vector<t_atom> all;
    if (jpatcher_getboxes(patcher, &n, &atoms) == KERNEL_ERR_NONE && atoms)
        all.assign(atoms, atoms + n);
    sysmem_freeptr(atoms);
    return all;
}

t_object *box_of(const t_atom &a)
{
    return a.a_type == ATOMTYPE_OBJ ? static_cast<t_object *>(atom_getobj(&a)) : nullptr;
}

bool among(t_object *box, long count, t_atom *boxes)
{
    for (long k = 0; boxes && k < count; ++k)
        if (boxes[k].a_type == ATOMTYPE_OBJ && atom_getobj(boxes + k) == box)
            return true;
    return false;
}

} // namespace

// The two axes have separate grid sizes and either pointer may be null, so a caller can snap just
// one coordinate.
void jpatcher_snappointtogrid(t_object *patcher, double *x, double *y)
{
    t_jpatcher *p = vyl::patcher::as_patcher(patcher);
    if (!p)
        return;
    if (x)
        *x = snap_to(*x, p->p_gridsize[0]);
    if (y)
        *y = snap_to(*y, p->p_gridsize[1]);
}

long jpatcher_leftedgeisnearto_selector(t_object *box, void *argument)
{
    return near_feature(box, argument, 1);
}

long jpatcher_topedgeisnearto_selector(t_object *box, void *argument)
{
    return near_feature(box, argument, 2);
}

long jpatcher_rightedgeisnearto_selector(t_object *box, void *argument)
{
    return near_feature(box, argument, 3);
}

long jpatcher_bottomedgeisnearto_selector(t_object *box, void *argument)
{
    return near_feature(box, argument, 4);
}

long jpatcher_vcenterisnearto_selector(t_object *box, void *argument)
{
    return near_feature(box, argument, 5);
}

long jpatcher_hcenterisnearto_selector(t_object *box, void *argument)
{
    return near_feature(box, argument, 6);
}

/* Each excluded box is looked up among the candidates rather than marked
   in the patcher: a snap while a big selection moves excludes every box
   of it, against the few candidates left on the visible canvas. */
t_kernel_err jpatcher_excludeboxes(t_object *patcher, long excludecount, t_atom *exclude, long *count, t_atom *boxes)
{
    // A null array is accepted as long as its count is not positive, which lets
    // jpatcher_snappointtoobject pass on an absent exclude list.
    if (!patcher || !count || (excludecount > 0 && !exclude) || (*count > 0 && !boxes))
        return KERNEL_ERR_GENERIC;
    // With nothing to exclude the array is left untouched, so atoms that hold no object are weeded
    // out only when there is an exclude list.
    if (excludecount <= 0 || *count <= 0)
        return KERNEL_ERR_NONE;
    std::unordered_set<t_object *> candidates, dropped;
    for (long k = 0; k < *count; ++k)
        candidates.insert(box_of(boxes[k]));
    // Only excluded boxes that are also candidates are kept, so the second set never outgrows the
    // first, however large the selection.
    for (long k = 0; k < excludecount; ++k)
        if (t_object *box = box_of(exclude[k]); box && candidates.count(box))
            dropped.insert(box);
    // Survivors move to the front in their old order and the count shrinks; the array keeps its
    // size. With candidates A, B, C and excludes B, D, the array starts A, C and the count becomes
    // 2.
    t_atom *end = std::remove_if(boxes, boxes + *count, [&](const t_atom &a) {
        t_object *box = box_of(a);
        return !box || dropped.count(box);
    });
    *count = static_cast<long>(end - boxes);
    return KERNEL_ERR_NONE;
}

long jpatcher_rectintersectsboxrect_selector(t_object *box, void *argument)
{
    auto *a = static_cast<t_jpatcher_rectarg *>(argument);
    return jbox_intersectsrect(reinterpret_cast<t_jbox *>(box), a->rectname, &a->rect);
}

t_kernel_err jpatcher_rectintersectsboxrect(t_object *patcher, t_rect *rect, t_symbol *rectname, long *count,
                                            t_atom *boxes)
{
    if (!rect)
        return KERNEL_ERR_GENERIC;
    t_jpatcher_rectarg a = {rectname, *rect};
    return jpatcher_apply_selector(patcher, jpatcher_rectintersectsboxrect_selector, &a, count, boxes);
}

// Narrows the candidates by visible area, exclusion and distance, then takes the nearest box to
// the point. Only the coordinate the mode compares is changed: in mode 3, a box at x 100 with
// width 60 and a point at x 157 within distance 5 gives x 160 and leaves y alone. A null result
// means that neither was changed.
t_object *jpatcher_snappointtoobject(t_object *patcher, t_object *view, double *x, double *y, long count, t_atom *boxes,
                                     long excludecount, t_atom *exclude, long mode, double distance)
{
    Selector near = selector_for(mode);
    if (!vyl::patcher::as_patcher(patcher) || !x || !y || !near)
        return nullptr;
    std::vector<t_atom> candidates = candidates_of(patcher, count, boxes);
    long n = static_cast<long>(candidates.size());
    t_rect visible = {0, 0, 0, 0};
    if (view)
        object_method(view, _sym_(getvisiblecanvasrect), &visible);
    // The same rectangle name serves the visibility test, the distance test and the final
    // measurement, so the snap refers to the layout the view is showing.
    t_symbol *rectname = view && patcherview_get_presentation(view) ? _sym_(presentation_rect) : _sym_(patching_rect);
    jpatcher_rectintersectsboxrect(patcher, &visible, rectname, &n, candidates.data());
    jpatcher_excludeboxes(patcher, excludecount, exclude, &n, candidates.data());
    t_jpatcher_pointarg at = {rectname, {*x, *y}, distance};
    jpatcher_apply_selector(patcher, near, &at, &n, candidates.data());
    t_object *target = nullptr;
    jpatcher_nearestbox(patcher, view, n, candidates.data(), &target, *x, *y);
    if (!target)
        return nullptr;
    bool along_x = false;
    double v = feature(rect_of(target, rectname), mode, &along_x);
    (along_x ? *x : *y) = v;
    return target;
}

// Tests one cord and, if it beats what state holds, overwrites the result there. It is called once
// per cord, so state carries the best match from call to call.
void jpatcher_snapobjecttoconnection_checkline(t_object *line, t_jpatcher_connectionsnap *state)
{
    t_object *box = state->box;
    // A cord from the box to itself counts as entering it, as the inlet end is tested first.
    bool destination = jpatchline_get_box2(line) == box;
    if ((!destination && jpatchline_get_box1(line) != box) || jpatchline_get_nummidpoints(line) > 0)
        return;
    long io = destination ? jpatchline_get_inletnum(line) : jpatchline_get_outletnum(line);
    auto *jb = reinterpret_cast<t_jbox *>(box);
    // Unless allios is set, one end of the row is left out: edge 3 skips index 0 and edge 1 skips
    // the last index, for example inlet 2 of three. A box with a single inlet therefore has no
    // usable inlet cord for either edge.
    if (!state->allios) {
        if (state->edge == 3 && io == 0)
            return;
        if (state->edge == 1 && io == (destination ? jbox_numinlets(jb) : jbox_numoutlets(jb)) - 1)
            return;
    }
    // An ionum of -1 means nothing is held yet. Otherwise a lower index loses and an equal one
    // replaces the earlier cord, subject to the inlet rule, which is reached only by cords that
    // pass the index test.
    if (state->ionum >= 0) {
        if (io < state->ionum)
            return;
        if (!destination && state->atinlet)
            return; // a cord into the box wins over one out of it
    }
    // Cords to a box in the given list are ignored; when those boxes move together with this one,
    // their cords would offer no fixed point to line up with.
    t_object *other = destination ? jpatchline_get_box1(line) : jpatchline_get_box2(line);
    if (among(other, state->count, state->boxes))
        return;
    double sx = 0, sy = 0, ex = 0, ey = 0;
    if (jpatchline_getstartpoint(line, &sx, &sy) != KERNEL_ERR_NONE ||
        jpatchline_getendpoint(line, &ex, &ey) != KERNEL_ERR_NONE)
        return;
    // The cord must run downwards and be within distance of vertical, limit included. A start at x
    // 100 and an end at x 104 pass with distance 5.
    if (!(sy < ey) || std::fabs(sx - ex) > state->distance)
        return;
    // x and y are the end at this box, otherx and othery the far end, so otherx - x is the
    // sideways shift that makes the cord vertical. For the cord from 100 to 104 entering the box,
    // that is -4.
    state->ionum = io;
    state->atinlet = destination ? 1 : 0;
    state->x = destination ? ex : sx;
    state->y = destination ? ey : sy;
    state->otherx = destination ? sx : ex;
    state->othery = destination ? sy : ey;
}

// Finds the cord and reports its ends; it does not move the box. Finding none is also a success,
// so callers must look at ionum, where -1 means no match, before they use the other outputs, which
// are then left unwritten.
t_kernel_err jpatcher_snapobjecttoconnection(t_object *patcher, t_object *box, long count, t_atom *boxes, long edge,
                                             long allios, long *ionum, double *x, double *y, long *atinlet,
                                             double *otherx, double *othery, double distance)
{
    t_jpatcher *p = vyl::patcher::as_patcher(patcher);
    // Set before the checks so that a caller that ignores the error code still reads "no match".
    if (ionum)
        *ionum = -1;
    if (!p || !box)
        return KERNEL_ERR_GENERIC;
    // The initialiser is positional: the -1 after distance is ionum, which checkline relies on to
    // accept its first cord. Reordering the fields of the struct would break this.
    t_jpatcher_connectionsnap state = {box, count, boxes, edge, allios, distance, -1, 0, 0, 0, 0, 0};
    for (t_object *line : p->p_lines->items())
        jpatcher_snapobjecttoconnection_checkline(line, &state);
    if (ionum)
        *ionum = state.ionum;
    if (state.ionum < 0)
        return KERNEL_ERR_NONE;
    if (x)
        *x = state.x;
    if (y)
        *y = state.y;
    if (atinlet)
        *atinlet = state.atinlet;
    if (otherx)
        *otherx = state.otherx;
    if (othery)
        *othery = state.othery;
    return KERNEL_ERR_NONE;
}
