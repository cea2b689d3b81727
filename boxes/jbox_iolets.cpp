/*
 * A box's inlets and outlets as the patcher and the views see them:
 * counting and numbering (inlet 0 is the object itself when "drawfirstin"
 * is set), where each marker sits along the box's edges, the horizontal
 * position written into each inlet record, and which outlet may connect to
 * which inlet.
 */
#include <algorithm>
#include <cmath>

#include "jbox_internal.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/jbox.h"

namespace vyl::boxes {
namespace {

/* Placement settings of the patcher (defaults for a box without one). */
struct Placement {
    double target = 10;  /* "inlettargetwidth" */
    // The share of its step along the edge that a marker fills when there are two or more; the
    // rest is gap. A lone marker ignores it.
    double ratio = 0.8;  /* "inletscaleratio" */
    double inset = 0;    /* "inletinset" */
};

Placement placement_of(t_jbox *b)
{
    static t_symbol *const target = gensym("inlettargetwidth"), *const ratio = gensym("inletscaleratio"),
                           *const inset = gensym("inletinset");
    Placement p;
    if (!b->b_patcher)
        return p;
    p.target = object_attr_getfloat(b->b_patcher, target);
    p.ratio = object_attr_getfloat(b->b_patcher, ratio);
    p.inset = object_attr_getfloat(b->b_patcher, inset);
    return p;
}

// The inlets past the leftmost one. For a box that wraps an object (b_firstin) they are the chain
// jbox_io cached in o_inlet, so jbox_io must have run since the object was set or its inlets
// changed.
t_inlet *first_extra_inlet(t_jbox *b)
{
    if (b->b_firstin)
        return b->b_ob.o_inlet;
    return reinterpret_cast<t_inlet *>(inlet_nth(&b->b_ob, 1));
}

t_outlet *first_outlet(t_jbox *b)
{
    return b->b_ob.o_outlet;
}

long chain_length(t_inlet *i)
{
    long n = 0;
    for (; i; i = i->i_next)
        ++n;
    return n;
}

long chain_length(t_outlet *o)
{
    long n = 0;
    for (; o; o = o->o_nextout)
        ++n;
    return n;
}

/* Horizontal place of marker `index` of `count`; `final` when a fallback
   settled it. */
void horizontal(double W, const Placement &p, double corner, long index, long count, double *x, double *w)
{
    // F is how far the centres of the outermost markers stay from the box's ends: half a target
    // width plus the inset, 5 with the defaults.
    double T = p.target, R = p.ratio, I = p.inset, F = T / 2 + I;
    bool final = false;
    if (count == 1) {
        // With the defaults, W = 60 gives x = 0 and w = 10.
        if (T + I <= W - 3) {
            *w = T;
            *x = F - T / 2;
        } else if (double d = (W - 3) - F; d >= 3) {
            *w = 2 * d;
            *x = F - d;
        } else if (W - 9 > 1) {
            *x = W - 9;
            *w = 6;
            // Keeps the adjustment at the end from undoing the fallback: W = 10.5 stays at x =
            // 1.5, w = 6, and below, W = 5 stays at x = 0.5, w = 4.
            final = true;
        } else {
            *x = W / 10;
            *w = std::min(0.8 * W, 6.0);
            final = true;
        }
    } else {
        // The count is at least 2 here, since callers place only an index below the count, so
        // count - 1 below is never zero. With the defaults, W = 100 and three markers give 32.7,
        // cut to 10, at x = 0, 45 and 90.
        double natural = (W - 2 * F) * R / (count - R);
        if (natural > T) {
            *w = T;
        } else if (natural < 4) {
            *w = 4;
            // Markers 4 wide would overlap between the usual end centres, so those move outwards,
            // no nearer the ends than 0.3 of the corner size. With the defaults, W = 40, ten
            // markers and no corner, F drops from 5 to 2 and the markers just touch, filling 0 to
            // 40.
            if (4.0 * count > (W - 2 * F) + 4)
                F = std::max(0.3 * corner, (W - 4.0 * (count - 1)) / 2);
        } else {
            *w = natural;
        }
        double centre = F + (W - 2 * F) * index / (count - 1);
        *x = centre - *w / 2;
    }
    if (final)
        return;
    // A marker starting left of the box moves to 0 and keeps its width. The first marker goes back
    // to the inset at full target width even when the others were narrowed.
    if (*x < 0)
        *x = 0;
    else if (index == 0 && *x > I) {
        *x = I;
        *w = T;
    }
}

/* What every inlet or outlet of one side of a box is placed by, read once. */
struct Side {
    Side(t_jbox *b, t_object *view, long isoutlet) : placement(placement_of(b)), width(b->b_patching_rect.width)
    {
        jbox_getdrawparams(b, view, &params);
        height = isoutlet ? params.d_outletheight : params.d_inletheight;
        // Taking off half the height makes a marker straddle its edge: with height 8, no offset
        // and a box 20 high, outlets start at y = 16 and inlets at y = -4.
        y = isoutlet ? static_cast<float>(b->b_patching_rect.height) - height / 2 - params.d_outletvoffset
                     : params.d_inletvoffset - height / 2;
    }
    void place(long index, long count, t_rect *rect) const
    {
        double x = 0, w = 0;
        horizontal(width, placement, params.d_cornersize, index, count, &x, &w);
        *rect = {x, y, w, height};
    }

    t_jboxdrawparams params;
    Placement placement;
    double width;
    float height, y;
};

bool can_add(void *outlet, void *inlet)
{
    return outlet && inlet && outlet_canadd(static_cast<t_outlet *>(outlet), static_cast<t_object *>(inlet));
}

} // namespace
} // namespace vyl::boxes

using namespace vyl::boxes;

long jbox_numinlets(t_jbox *b)
{
    return b ? chain_length(first_extra_inlet(b)) + (b->b_drawfirstin ? 1 : 0) : 0;
}

long jbox_numoutlets(t_jbox *b)
{
    return b ? chain_length(first_outlet(b)) : 0;
}

// Numbers inlets as jbox_numinlets counts them. With b_drawfirstin set, index 0 answers the object
// itself and not an inlet record, so callers must not read the result as a t_inlet. Null past the
// end.
void *jbox_getinlet(t_jbox *b, long index)
{
    if (!b || index < 0)
        return nullptr;
    if (b->b_drawfirstin) {
        if (index == 0)
            return jbox_get_object(&b->b_ob);
        --index;
    }
    t_inlet *i = first_extra_inlet(b);
    while (i && index-- > 0)
        i = i->i_next;
    return i;
}

void *jbox_getoutlet(t_jbox *b, long index)
{
    if (!b || index < 0)
        return nullptr;
    t_outlet *o = first_outlet(b);
    while (o && index-- > 0)
        o = o->o_nextout;
    return o;
}

// Counts the extra inlets from 1, whether or not b_drawfirstin is set. 0 stands both for the
// object itself and for an inlet that is not found.
long jbox_getinletindex(t_jbox *b, void *inlet)
{
    long n = 1;
    for (t_inlet *i = b && jbox_get_object(&b->b_ob) ? first_extra_inlet(b) : nullptr; i; i = i->i_next, ++n)
        if (i == inlet)
            return n;
    return 0;
}

// Counts from 1, unlike jbox_getoutlet: the outlet found there at index 0 answers 1 here, and 0
// means not found.
long jbox_getoutletindex(t_jbox *b, void *outlet)
{
    long n = 1;
    for (t_outlet *o = b && jbox_get_object(&b->b_ob) ? first_outlet(b) : nullptr; o; o = o->o_nextout, ++n)
        if (o == outlet)
            return n;
    return 0;
}

t_atom_long jbox_setinlet(t_jbox *b, t_object *object)
{
    if (!b)
        return 0;
    jbox_redraw(b);
    b->b_drawfirstin = 0;
    b->b_firstin = object;
    // The slots may still point into the previous object's chains, so they are emptied before
    // anything can walk them.
    b->b_ob.o_inlet = nullptr;
    b->b_ob.o_outlet = nullptr;
    if (!object)
        return 0;
    // An object with this method takes over the rest of the set-up: its answer is returned, and
    // neither b_drawfirstin nor the cached slots are filled in here.
    if (zgetfn(object, syms().imbed))
        return reinterpret_cast<t_atom_long>(object_method(object, syms().imbed, b));
    if (inlet_hasleftmost(object))
        b->b_drawfirstin = 1;
    jbox_io(b);
    return 0;
}

// The view is ignored. Only the border value depends on the box: 0 when its outline is off, 1
// otherwise, also for a null box.
void jbox_getdrawparams(t_jbox *b, t_object *, t_jboxdrawparams *params)
{
    if (!params)
        return;
    *params = {8, 0, 8, 0, 0, 0, b && !b->b_outline ? 0.0f : 1.0f,
               {146 / 255.0, 146 / 255.0, 146 / 255.0, 1}, {1, 1, 1, 0}};
}

t_kernel_err jbox_ioplacement(t_jbox *b, t_object *view, long index, t_rect *rect, double *extra, long isoutlet)
{
    if (!b || !rect)
        return KERNEL_ERR_GENERIC;
    long count = isoutlet ? jbox_numoutlets(b) : jbox_numinlets(b);
    if (index < 0 || index >= count)
        return KERNEL_ERR_GENERIC;
    Side(b, view, isoutlet).place(index, count, rect);
    if (extra)
        *extra = 3;
    return KERNEL_ERR_NONE;
}

long jbox_ioplacements(t_jbox *b, t_object *view, long isoutlet, t_rect *rects, long most)
{
    if (!b || !rects || most <= 0)
        return 0;
    // Markers are spaced by the full count even when fewer fit in the array: with five inlets and
    // room for two, the caller gets the first two of five.
    const long count = isoutlet ? jbox_numoutlets(b) : jbox_numinlets(b), n = std::min(count, most);
    const Side side(b, view, isoutlet);
    for (long index = 0; index < n; ++index)
        side.place(index, count, rects + index);
    return std::max(n, 0L);
}

void jbox_updateinletxpos(t_jbox *b)
{
    if (!b)
        return;
    // Inlet records carry no position field yet; the sending order reads
    // the position back from the placement itself.
}

// Room for the fuller side at full target width, with half a target width between markers: three
// markers at the defaults need 30 + 10 = 40. Needs a patcher, otherwise 0.
double jbox_iowidth(t_jbox *b)
{
    if (!b || !b->b_patcher)
        return 0;
    Placement p = placement_of(b);
    double m = std::max(jbox_numinlets(b), jbox_numoutlets(b));
    return m * p.target + 2 * p.inset + (m - 1) * p.target / 2;
}

// The destination comes first. A negative outlet or inlet, with the other one given, asks whether
// at least one on that side would do. A box never connects to itself.
long jbox_outletcanconnecttoinlet(t_jbox *destination, t_jbox *source, long outlet, long inlet)
{
    if (!destination || !source || destination == source)
        return 0;
    long ins = jbox_numinlets(destination), outs = jbox_numoutlets(source);
    if (ins < 1 || outs < 1 || (outlet >= 0 && outlet >= outs) || (inlet >= 0 && inlet >= ins))
        return 0;
    if (inlet >= 0 && outlet >= 0) {
        void *o = jbox_getoutlet(source, outlet), *i = jbox_getinlet(destination, inlet);
        if (!can_add(o, i))
            return 0;
        t_object *from = jbox_get_object(&source->b_ob), *to = jbox_get_object(&destination->b_ob);
        // The source object has the last word, but only on an exact pair that can_add already
        // accepted. The searches below do not ask it, so their 1 does not promise that a given
        // pair will pass.
        if (from && to && zgetfn(from, syms().connectionaccept))
            return object_method(from, syms().connectionaccept, to, reinterpret_cast<void *>(outlet),
                                 reinterpret_cast<void *>(inlet), o, i)
                       ? 1
                       : 0;
        return 1;
    }
    if (inlet >= 0) {
        for (long k = 0; k < outs; ++k)
            if (can_add(jbox_getoutlet(source, k), jbox_getinlet(destination, inlet)))
                return 1;
        return 0;
    }
    if (outlet >= 0) {
        for (long k = 0; k < ins; ++k)
            if (can_add(jbox_getoutlet(source, outlet), jbox_getinlet(destination, k)))
                return 1;
    }
    return 0;
}

long jbox_outletcanconnect(t_jbox *destination, t_jbox *source, long outlet)
{
    return jbox_outletcanconnecttoinlet(destination, source, outlet, -1);
}

// Takes the source first, the reverse of jbox_outletcanconnect, and swaps the two for the shared
// test.
long jbox_inletcanconnect(t_jbox *source, t_jbox *destination, long inlet)
{
    return jbox_outletcanconnecttoinlet(destination, source, -1, inlet);
}

long jbox_io_isconnected(t_jbox *b, long index, long isoutlet)
{
    return b ? jpatcher_box_io_isconnected(b->b_patcher, &b->b_ob, index, isoutlet) : 0;
}
