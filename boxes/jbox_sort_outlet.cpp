/*
 * The order in which an outlet serves its patch cords: destinations
 * further right first; destinations whose x has the same whole part lower
 * first; destinations whose difference truncates to nothing keep their
 * order, so that among equals the newest connection (the kernel puts it at
 * the head) is served first.  A destination's place is its box's
 * "patching_rect" corner plus, for an extra inlet, the left edge of that
 * inlet's marker.  The chain is re-linked in place inside the scheduler's
 * timer critical region, which sending and connecting also take.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "jbox_internal.h"
#include "vyl/internal/critical.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/jbox.h"

namespace {

struct Node {
    t_dll *record;
    double x;
    double y;
};

/* Left edge of the marker of the extra inlet `record` on its box. */
double inlet_offset(t_jbox *b, t_inlet *record)
{
    long extra = jbox_getinletindex(b, record);
    if (extra < 1)
        return 0;
    t_rect marker;
    if (jbox_ioplacement(b, nullptr, extra - 1 + (b->b_drawfirstin ? 1 : 0), &marker, nullptr, 0) != KERNEL_ERR_NONE)
        return 0;
    return std::trunc(marker.x);
}

Node locate(t_object *patcher, t_dll *record)
{
    double x = 0, y = 0;
    jbox_inlet_loc(patcher, record->d_x, &x, &y);
    return {record, x, y};
}

void relink(t_outlet *x, const std::vector<Node> &order)
{
    for (size_t k = 0; k < order.size(); ++k) {
        order[k].record->d_prev = k ? order[k - 1].record : nullptr;
        order[k].record->d_next = k + 1 < order.size() ? order[k + 1].record : nullptr;
    }
    x->o_dll = order.empty() ? nullptr : order.front().record;
}

t_atom_long compare(const Node &a, const Node &b)
{
    double d = std::trunc(a.x) != std::trunc(b.x) ? b.x - a.x : b.y - a.y;
    return static_cast<t_atom_long>(std::trunc(d));
}

} // namespace

t_object *jbox_inlet_loc(t_object *patcher, void *destination, double *x, double *y)
{
    double offset = 0;
    auto *object = static_cast<t_object *>(destination);
    t_inlet *record = object_isinlet(destination) ? static_cast<t_inlet *>(destination) : nullptr;
    if (record)
        object = record->i_owner;
    t_object *box = object ? jpatcher_getjboxfromobj(patcher, object) : nullptr;
    auto *b = vyl::boxes::is_box(box) ? reinterpret_cast<t_jbox *>(box) : nullptr;
    if (b && record)
        offset = inlet_offset(b, record);
    if (x)
        *x = (b ? b->b_patching_rect.x : 0) + offset;
    if (y)
        *y = b ? b->b_patching_rect.y : 0;
    return b ? box : nullptr;
}

void jbox_sort_outlet(t_object *box, t_outlet *x)
{
    if (!x)
        return;
    t_object *patcher = jbox_get_patcher(box);
    t_critical region = outlet_edit_region(x);
    critical_enter(region);
    if (!x->o_dll || !x->o_dll->d_next) { // nothing to order
        critical_exit(region);
        return;
    }
    std::vector<Node> sorted;
    for (t_dll *r = x->o_dll; r; r = r->d_next) {
        Node n = locate(patcher, r);
        auto before = sorted.begin();
        while (before != sorted.end() && compare(*before, n) <= 0)
            ++before;
        sorted.insert(before, n);
    }
    relink(x, sorted);
    critical_exit(region);
}

long jbox_outlet_placeconnection(t_object *box, t_outlet *x, void *destination, long index)
{
    if (!x || index < 0)
        return 0;
    t_object *patcher = jbox_get_patcher(box);
    t_critical region = outlet_edit_region(x);
    critical_enter(region);
    std::vector<Node> chain;
    long at = -1;
    for (t_dll *r = x->o_dll; r; r = r->d_next) {
        if (r->d_x == destination)
            at = static_cast<long>(chain.size());
        chain.push_back(locate(patcher, r));
    }
    const long size = static_cast<long>(chain.size());
    bool tied = at >= 0 && index < size && index != at;
    for (long k = std::min(at, index); tied && k <= std::max(at, index); ++k)
        tied = compare(chain[size_t(k)], chain[size_t(at)]) == 0 && compare(chain[size_t(at)], chain[size_t(k)]) == 0;
    if (tied) {
        Node moved = chain[size_t(at)];
        chain.erase(chain.begin() + at);
        chain.insert(chain.begin() + index, moved);
        relink(x, chain);
    }
    critical_exit(region);
    return tied ? 1 : 0;
}
