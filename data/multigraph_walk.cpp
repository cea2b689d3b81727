/*
 * Walks over the dependency graph from one node, upstream or downstream,
 * handing nodes, edges or values to a function (the flags are listed in
 * the header), and the searches built on them.
 *
 * A walk without the visit-once flag follows every path; on a graph that
 * holds a cycle (connect_relaxed allows one) it would never end, so a walk
 * does not descend into a node that is already on its current path.
 */
#include <vector>

#include "multigraph_internal.h"
#include "vyl/internal/object.h"
#include "vyl/internal/multigraph.h"

using namespace vyl::multigraph;

namespace {

struct Walk {
    long flags;
    t_multinode_walkfn fn;
    void *arg;
    t_hashtab *visited;
    std::vector<t_multinode *> path;
};

t_symbol *as_key(void *item)
{
    return static_cast<t_symbol *>(item);
}

/* With the visit-once flag: false for an item already seen, else records it. */
bool first_visit(Walk &w, void *item)
{
    if (!w.visited)
        return true;
    t_atom_long seen = 0;
    if (!hashtab_lookuplong(w.visited, as_key(item), &seen))
        return false;
    hashtab_storelong(w.visited, as_key(item), 1);
    return true;
}

bool on_path(const Walk &w, t_multinode *node)
{
    for (t_multinode *n : w.path)
        if (n == node)
            return true;
    return false;
}

void *item_of(const Walk &w, t_multiedge *edge, t_multinode *neighbour)
{
    if (w.flags & MULTINODE_WALK_EDGES)
        return edge;
    if (w.flags & MULTINODE_WALK_VALUES)
        return neighbour->n_value;
    return neighbour;
}

long walk_level(Walk &w, t_multinode *node)
{
    bool upstream = w.flags & MULTINODE_WALK_UPSTREAM;
    if (!(upstream ? node->n_incoming : node->n_outgoing))
        return 0;
    w.path.push_back(node);
    long result = 0;
    bool stop = false;
    for_each_edge(node, upstream, [&](t_multiedge *edge) {
        if (stop)
            return;
        t_multinode *neighbour = upstream ? edge->e_src : edge->e_dst;
        if (!neighbour)
            return;
        void *item = item_of(w, edge, neighbour);
        if (!first_visit(w, item))
            return;
        long r = w.fn(item, w.arg);
        if ((w.flags & MULTINODE_WALK_BREAK) && r) {
            result = r;
            stop = true;
            return;
        }
        if (!(w.flags & MULTINODE_WALK_NEIGHBOURS) && !on_path(w, neighbour))
            walk_level(w, neighbour);
    });
    w.path.pop_back();
    return result;
}

t_hashtab *visited_table()
{
    t_hashtab *t = hashtab_new(0);
    if (t)
        hashtab_flags(t, OBJ_FLAG_DATA | OBJ_FLAG_SILENT);
    return t;
}

} // namespace

t_kernel_err multinode_iterfun(t_multinode *x, long flags, t_multinode_walkfn fn, void *arg)
{
    if (!x || !fn)
        return 0;
    t_hashtab *visited = (flags & MULTINODE_WALK_ONCE) ? visited_table() : nullptr;
    Walk w{flags, fn, arg, visited, {}};
    bool go_on = true;
    if ((flags & MULTINODE_WALK_SELF) && !(flags & MULTINODE_WALK_EDGES)) {
        void *self = (flags & MULTINODE_WALK_VALUES) ? x->n_value : x;
        first_visit(w, self);
        go_on = !(fn(self, arg) && (flags & MULTINODE_WALK_BREAK));
    }
    if (go_on)
        walk_level(w, x);
    if (visited)
        object_free(visited);
    return 0;
}

long multinode_findfn(void *item, void *search)
{
    auto *s = static_cast<t_multinode_search *>(search);
    bool match = s->f_match ? s->f_match(item, s->f_target) != 0 : item == s->f_target;
    if (match)
        s->f_found = item;
    return match ? 1 : 0;
}

long multinode_hasdescendant(t_multinode *x, t_multinode *other)
{
    if (!x || !other)
        return 0;
    t_multinode_search search{nullptr, other, nullptr};
    multinode_iterfun(x, MULTINODE_WALK_ONCE | MULTINODE_WALK_BREAK, multinode_findfn, &search);
    return search.f_found ? 1 : 0;
}
