/*
 * The order in which an outlet serves its patch cords: by the place of the
 * destination inlets, the inlet farther right first and, at equal
 * horizontal place, the lower one first.  A destination's place is read
 * from the box of the object it belongs to ("patching_rect"), its inlets
 * spread evenly from the box's left edge to its right edge.  Destinations
 * without a box keep their order after the placed ones.
 */
#include <algorithm>
#include <vector>

#include "vyl/atom.h"
#include "vyl/common_symbols.h"
#include "vyl/critical.h"
#include "vyl/inlet.h"
#include "vyl/jbox.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/obex.h"
#include "vyl/object.h"
#include "vyl/outlet.h"
#include "vyl/scheduler.h"

namespace {

struct Place {
    bool known = false;
    double x = 0;
    double y = 0;
};

struct Entry {
    t_dll *record;
    Place place;
};

/* The owner of a destination and the number of the inlet it stands for. */
t_object *owner_and_inlet(void *destination, long *index)
{
    *index = 0;
    if (!object_isinlet(destination))
        return static_cast<t_object *>(destination);
    auto *inlet = static_cast<t_inlet *>(destination);
    t_object *owner = inlet->i_owner;
    long n = 1;
    for (t_inlet *i = owner ? owner->o_inlet : nullptr; i; i = i->i_next, ++n)
        if (i == inlet)
            *index = n;
    return owner;
}

bool box_rect(t_object *owner, double rect[4])
{
    t_object *box = nullptr;
    if (!owner || object_obex_lookup(owner, _sym_(pound_B), &box) != KERNEL_ERR_NONE || !box)
        return false;
    long ac = 0;
    t_atom *av = nullptr;
    if (object_attr_getvalueof(box, _sym_(patching_rect), &ac, &av) != KERNEL_ERR_NONE)
        return false;
    bool complete = ac >= 4 && av;
    for (long k = 0; complete && k < 4; ++k)
        rect[k] = atom_getfloat(av + k);
    if (av)
        sysmem_freeptr(av);
    return complete;
}

Place place_of(void *destination)
{
    long index = 0;
    t_object *owner = owner_and_inlet(destination, &index);
    double rect[4];
    Place place;
    if (!box_rect(owner, rect))
        return place;
    long count = std::max(inlet_count(owner), 1L);
    place.known = true;
    place.x = rect[0] + (count > 1 ? rect[2] * index / (count - 1) : 0.0);
    place.y = rect[1];
    return place;
}

bool served_first(const Entry &a, const Entry &b)
{
    if (a.place.known != b.place.known)
        return a.place.known;
    if (!a.place.known || a.place.x != b.place.x)
        return a.place.x > b.place.x;
    return a.place.y > b.place.y;
}

void relink(t_outlet *x, const std::vector<Entry> &order)
{
    for (size_t k = 0; k < order.size(); ++k) {
        order[k].record->d_prev = k ? order[k - 1].record : nullptr;
        order[k].record->d_next = k + 1 < order.size() ? order[k + 1].record : nullptr;
    }
    x->o_dll = order.empty() ? nullptr : order.front().record;
}

} // namespace

void jbox_sort_outlet(t_object *, t_outlet *x)
{
    if (!x)
        return;
    t_critical region = scheduler_get_timer_critical(scheduler_fromobject(x->o_owner));
    critical_enter(region);
    std::vector<Entry> order;
    for (t_dll *r = x->o_dll; r; r = r->d_next)
        order.push_back({r, place_of(r->d_x)});
    std::stable_sort(order.begin(), order.end(), served_first);
    relink(x, order);
    critical_exit(region);
}
