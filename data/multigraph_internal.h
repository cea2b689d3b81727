/*
 * Helpers shared by the files of the dependency graph: the classes, the
 * freeing of user values by their ownership flags, and a walk over the
 * edges of one list of a node that copes with elements a running walk has
 * emptied.
 */
#ifndef VYL_DATA_MULTIGRAPH_INTERNAL_H
#define VYL_DATA_MULTIGRAPH_INTERNAL_H

#include "vyl/multigraph.h"

namespace vyl::multigraph {

struct Classes {
    t_class *node = nullptr;
    t_class *edge = nullptr;
    t_class *graph = nullptr;
    t_class *scheduler = nullptr;
};

/* Made once, on first use or at kernel start. */
const Classes &classes();

void free_value(void *value, t_atom_long flags);

/* A list of edges or nodes that never frees or messages its items. */
t_linklist *borrowing_list();

template <class Fn>
void for_each_item(t_linklist *list, Fn &&fn)
{
    if (!list)
        return;
    for (t_llelem *e = list->l_head; e; e = e->l_next)
        if (e->l_thing)
            fn(e->l_thing);
}

/* Every edge arriving at (upstream) or leaving (downstream) the node, in
   index and list order. */
template <class Fn>
void for_each_edge(t_multinode *node, bool upstream, Fn &&fn)
{
    t_atom_long count = upstream ? node->n_numinputs : node->n_numoutputs;
    t_linklist **lists = upstream ? node->n_inputs : node->n_outputs;
    for (t_atom_long i = 0; i < count; ++i)
        for_each_item(lists[i], [&](void *item) { fn(static_cast<t_multiedge *>(item)); });
}

} // namespace vyl::multigraph

#endif
