/*
 * The two walks over a tree of patchers that loading, saving and the
 * editor share: jpatcher_traverse_flags visits patchers (pre- or
 * post-order, optionally once per visited table), jpatcher_iterate visits
 * the boxes of a patcher or their objects, descending into subpatchers
 * when asked.  A subpatcher is whatever a box's object lists through its
 * "subpatcher" method.  Each walk works on a copy of a patcher's box list,
 * so a visit that adds boxes does not move the walk; a box that a visit
 * took away is skipped, never read.  Both walks stop at a
 * bounded nesting depth so a looped tree cannot recurse without end.
 */
#include <vector>

#include "jpatcher_messages.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/legacy.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/jpatcher.h"

namespace vyl::patcher {
namespace {

/* Far deeper than any document may nest (documents are refused sooner). */
constexpr int k_max_walk_depth = 1024;
/* An object listing more subpatchers than this is taken as broken. */
constexpr long k_max_subpatchers = 1 << 16;

std::vector<t_object *> boxes_of(t_jpatcher *x)
{
    return x->p_boxes->items();
}

struct PatcherWalk {
    t_jpatcher_traverse_fn fn;
    void *arg;
    long flags;
    t_hashtab *visited;
};

bool has_own_folder(t_object *patcher)
{
    return jpatcher_get_path(patcher) != 0;
}

/* Whether the table had the patcher already; records it when not. */
bool seen_before(t_hashtab *visited, t_object *patcher)
{
    t_symbol *key = jpatcher_get_patcherid(patcher);
    t_object *found = nullptr;
    if (hashtab_lookup(visited, key, &found) == KERNEL_ERR_NONE)
        return true;
    hashtab_storeflags(visited, key, patcher, OBJ_FLAG_REF);
    return false;
}

/* True when the walk stops. */
bool walk_boxes(t_jpatcher *x, PatcherWalk &w, int depth)
{
    if (depth >= k_max_walk_depth)
        return false;
    BoxSnapshot snap = patcher_boxes(x);
    for (t_object *box : snap.boxes) {
        if (!snap.holds(box))
            continue;
        bool stop = for_each_subpatcher(box, [&](t_object *sub) {
            if ((w.flags & JPATCHER_TRAVERSE_SKIPFILES) && has_own_folder(sub))
                return false;
            if (w.visited && seen_before(w.visited, sub))
                return false;
            bool post_order = w.flags & JPATCHER_TRAVERSE_CHILDRENFIRST;
            if (!post_order && w.fn(sub, w.arg))
                return !(w.flags & JPATCHER_TRAVERSE_CONTINUE);
            if (walk_boxes(as_patcher(sub), w, depth + 1))
                return true;
            return post_order && w.fn(sub, w.arg) != 0;
        });
        if (stop)
            return true;
    }
    return false;
}

long traverse(t_object *patcher, t_jpatcher_traverse_fn fn, void *arg, long *result, long flags, t_hashtab *visited)
{
    long answer = 0;
    t_jpatcher *x = as_patcher(patcher);
    if (x && fn) {
        PatcherWalk w{fn, arg, flags, visited};
        bool post_order = flags & JPATCHER_TRAVERSE_CHILDRENFIRST;
        if (!post_order)
            answer = fn(patcher, arg);
        if (!answer && walk_boxes(x, w, 0))
            answer = 1;
        else if (!answer && post_order)
            fn(patcher, arg);
    }
    if (result)
        *result = answer;
    return 0;
}

struct BoxWalk {
    t_jpatcher_iterate_fn fn;
    void *arg;
    long flags;
};

t_object *target_of(t_object *box, long flags)
{
    if (flags & JPATCHER_ITERATE_BOXES)
        return box;
    t_object *o = jbox_get_object(box);
    if (!o && !(flags & JPATCHER_ITERATE_OBJECTSONLY))
        return box;
    return o;
}

/* The box that stopped the walk, or null. */
t_object *iterate_boxes(t_jpatcher *x, BoxWalk &w, t_object **result, int depth)
{
    if (depth >= k_max_walk_depth)
        return nullptr;
    BoxSnapshot snap = patcher_boxes(x);
    for (t_object *box : snap.boxes) {
        if (!snap.holds(box))
            continue;
        if (t_object *target = target_of(box, w.flags))
            if (w.fn(w.arg, target, w.arg, w.flags, result))
                return box;
        if (!(w.flags & JPATCHER_ITERATE_DESCEND) || !snap.holds(box))
            continue;
        bool hit = for_each_subpatcher(box, [&](t_object *sub) {
            if ((w.flags & JPATCHER_ITERATE_BOXNAMESPACE) && as_patcher(sub)->p_classnamespace != gensym("box"))
                return false;
            return iterate_boxes(as_patcher(sub), w, result, depth + 1) != nullptr;
        });
        if (hit)
            return box;
    }
    return nullptr;
}

void clear_visited(t_jpatcher *x, int depth)
{
    x->p_visited = 0;
    if (depth >= k_max_walk_depth)
        return;
    for (t_object *box : boxes_of(x))
        for_each_subpatcher(box, [&](t_object *sub) {
            clear_visited(as_patcher(sub), depth + 1);
            return false;
        });
}

} // namespace

bool for_each_subpatcher(t_object *box, const std::function<bool(t_object *)> &fn)
{
    t_object *o = jbox_get_object(box);
    if (!o)
        return false;
    long index = 0;
    while (index < k_max_subpatchers) {
        t_object *sub = object_subpatcher(o, &index, nullptr);
        if (!sub)
            return false;
        t_jpatcher *p = as_patcher(sub);
        if (p && jbox_get_patcher(box) != sub && fn(sub))
            return true;
    }
    return false;
}

std::vector<t_object *> list_items(t_linklist *list)
{
    return vyl::linklist_items<t_object>(list);
}

BoxSnapshot patcher_boxes(t_jpatcher *x)
{
    return {x, boxes_of(x), x->p_unlinks};
}

bool BoxSnapshot::holds(t_object *box) const
{
    return patcher->p_unlinks == unlinks || patcher->p_boxes->contains(box);
}

} // namespace vyl::patcher

using vyl::patcher::as_patcher;

t_kernel_err jpatcher_traverse_flags(t_object *patcher, t_jpatcher_traverse_fn fn, void *arg, long *result, long flags)
{
    return vyl::patcher::traverse(patcher, fn, arg, result, flags, nullptr);
}

t_kernel_err jpatcher_traverse(t_object *patcher, t_jpatcher_traverse_fn fn, void *arg, long *result)
{
    return vyl::patcher::traverse(patcher, fn, arg, result, 0, nullptr);
}

t_kernel_err jpatcher_traverseunique(t_object *patcher, t_jpatcher_traverse_fn fn, void *arg, t_hashtab *table,
                                     long *result)
{
    if (table && as_patcher(patcher))
        vyl::patcher::seen_before(table, patcher);
    return vyl::patcher::traverse(patcher, fn, arg, result, 0, table);
}

t_object *jpatcher_iterate(t_object *patcher, t_jpatcher_iterate_fn fn, void *arg, long flags, t_object **result)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !fn) {
        if (result)
            *result = nullptr;
        return nullptr;
    }
    if ((flags & JPATCHER_ITERATE_SELFFIRST) && fn(arg, patcher, arg, flags, result))
        return patcher;
    vyl::patcher::BoxWalk w{fn, arg, flags};
    t_object *hit = vyl::patcher::iterate_boxes(x, w, result, 0);
    if (result)
        *result = hit;
    return nullptr;
}

void jpatcher_traverseclear(t_object *patcher)
{
    if (t_jpatcher *x = as_patcher(patcher))
        vyl::patcher::clear_visited(x, 0);
}
