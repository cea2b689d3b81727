/*
 * The graph: every node added, every edge made through it, and its roots
 * (nodes with no arriving edge) and leaves (no leaving edge), kept up to
 * date on each connection and disconnection from the node's counts before
 * and after.  Clients attached to the graph hear "add", "remove",
 * "connect" and "disconnect".
 */
#include <initializer_list>
#include <vector>

#include "multigraph_internal.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/multigraph.h"

using namespace vyl::multigraph;

namespace {

void tell(t_multigraph *x, t_symbol *word, void *data)
{
    object_notify(x, word, data);
}

/* Joins or leaves one of the lists when the node's count crossed zero. */
void follow_count(t_linklist *list, t_multinode *node, t_atom_long before, t_atom_long now)
{
    if (!before && now)
        linklist_chuckobject(list, node);
    else if (before && !now)
        linklist_append(list, node);
}

bool holds(t_linklist *list, void *item)
{
    return linklist_objptr2index(list, item) >= 0;
}

} // namespace

t_multigraph *multigraph_new(void *value, long valueflags)
{
    t_class *c = classes().graph;
    auto *x = c ? static_cast<t_multigraph *>(object_alloc(c)) : nullptr;
    if (!x)
        return nullptr;
    x->g_valueflags = valueflags;
    x->g_value = value;
    x->g_nodes = linklist_new();  // owns its nodes
    x->g_edges = linklist_new();  // owns its edges
    x->g_roots = borrowing_list();
    x->g_leaves = borrowing_list();
    if (!x->g_nodes || !x->g_edges || !x->g_roots || !x->g_leaves) {
        x->g_value = nullptr;
        object_free(x);
        return nullptr;
    }
    return x;
}

void multigraph_free(t_multigraph *x)
{
    // Nodes go before edges: freeing a node unlinks its edges from the
    // nodes at their other ends, so no freed edge is left in a list.
    for (t_linklist **list : {&x->g_roots, &x->g_leaves})
        if (*list)
            linklist_chuck(*list);
    for (t_linklist **list : {&x->g_nodes, &x->g_edges})
        if (*list)
            object_free(*list);
    x->g_roots = x->g_leaves = x->g_nodes = x->g_edges = nullptr;
}

t_atom_long multigraph_add(t_multigraph *x, t_multinode *node)
{
    if (!x || !node)
        return 0;
    if (!holds(x->g_nodes, node)) {
        linklist_append(x->g_nodes, node);
        if (!node->n_incoming)
            linklist_append(x->g_roots, node);
        if (!node->n_outgoing)
            linklist_append(x->g_leaves, node);
        tell(x, _sym_(add), node);
    }
    return linklist_getsize(x->g_nodes);
}

t_atom_long multigraph_remove(t_multigraph *x, t_multinode *node)
{
    if (!x || !node)
        return 0;
    if (holds(x->g_nodes, node)) {
        multigraph_disconnectnode(x, node);
        linklist_chuckobject(x->g_nodes, node);
        linklist_chuckobject(x->g_roots, node);
        linklist_chuckobject(x->g_leaves, node);
        tell(x, _sym_(remove), node);
    }
    return linklist_getsize(x->g_nodes);
}

void multigraph_disconnectnode(t_multigraph *x, t_multinode *node)
{
    if (!x || !node)
        return;
    // Disconnecting changes the lists being read: take the edges first.
    std::vector<t_multiedge *> edges;
    for (bool upstream : {true, false})
        for_each_edge(node, upstream, [&](t_multiedge *edge) { edges.push_back(edge); });
    for (t_multiedge *edge : edges)
        multiedge_disconnect_fun(edge, x);
}

t_kernel_err multigraph_connect(t_multigraph *x, t_multinode *src, long outlet, t_multinode *dst, long inlet,
                                void *value, long valueflags)
{
    if (!x || !src || !dst)
        return KERNEL_ERR_INVALID_PTR;
    // A node feeding itself is the smallest cycle.
    if (src == dst || multinode_hasdescendant(dst, src))
        return KERNEL_ERR_GENERIC;
    return multigraph_connect_relaxed(x, src, outlet, dst, inlet, value, valueflags);
}

t_kernel_err multigraph_connect_relaxed(t_multigraph *x, t_multinode *src, long outlet, t_multinode *dst,
                                        long inlet, void *value, long valueflags)
{
    if (!x || !src || !dst)
        return KERNEL_ERR_INVALID_PTR;
    t_multinode src_before = *src;
    t_multinode dst_before = *dst;
    t_multiedge *edge = multinode_connect(src, outlet, dst, inlet, value, valueflags);
    if (!edge)
        return KERNEL_ERR_GENERIC;
    linklist_append(x->g_edges, edge);
    multigraph_updatefast(x, src, &src_before);
    multigraph_updatefast(x, dst, &dst_before);
    tell(x, _sym_(connect), edge);
    return 0;
}

t_kernel_err multigraph_disconnect(t_multigraph *x, t_multinode *src, long outlet, t_multinode *dst, long inlet)
{
    if (!x || !src || !dst)
        return KERNEL_ERR_INVALID_PTR;
    t_multinode src_before = *src;
    t_multinode dst_before = *dst;
    t_multiedge *edge = multinode_disconnect(src, outlet, dst, inlet);
    if (!edge)
        return KERNEL_ERR_GENERIC;
    tell(x, _sym_(disconnect), edge);
    linklist_chuckobject(x->g_edges, edge);
    object_free(edge);
    multigraph_updatefast(x, src, &src_before);
    multigraph_updatefast(x, dst, &dst_before);
    return 0;
}

long multiedge_disconnect_fun(void *edge, void *graph)
{
    auto *e = static_cast<t_multiedge *>(edge);
    return multigraph_disconnect(static_cast<t_multigraph *>(graph), e->e_src, static_cast<long>(e->e_outlet),
                                 e->e_dst, static_cast<long>(e->e_inlet));
}

t_atom_long multigraph_updatefast(t_multigraph *x, t_multinode *node, const t_multinode *before)
{
    if (!x || !node || !before)
        return 0;
    follow_count(x->g_roots, node, before->n_incoming, node->n_incoming);
    follow_count(x->g_leaves, node, before->n_outgoing, node->n_outgoing);
    return linklist_getsize(x->g_roots) + linklist_getsize(x->g_leaves);
}
