/*
 * Nodes and edges of the dependency graph.  A node keeps one list of edges
 * per input and per output; an edge stands in exactly two lists, its
 * source's output list and its destination's input list.  The counts of
 * arriving and leaving edges are kept by whoever connects (the node calls
 * or the graph), because edges made with multiedge_new alone are not
 * counted.
 */
#include <cstring>
#include <mutex>

#include "multigraph_internal.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/multigraph.h"
#include "vyl/internal/types.h"

namespace vyl::multigraph {

namespace {

Classes s_classes;
// The flag makes the table fill exactly once even when several threads ask for a class at the same
// moment; the other callers wait until it is complete.
std::once_flag s_classes_once;

// Returns null when class_new fails, and nothing is registered then. The constructors test their
// entry in the class table before allocating, so a null entry makes them return null.
t_class *nobox_class(const char *name, method mnew, method mfree, long size)
{
    t_class *c = class_new(name, mnew, mfree, size, nullptr, ATOMTYPE_CANT, 0);
    if (c)
        class_register(_sym_(nobox), c);
    return c;
}

void make_classes()
{
    s_classes.node = nobox_class("multinode", as_method(multinode_new), as_method(multinode_free),
                                 sizeof(t_multinode));
    s_classes.edge = nobox_class("multiedge", as_method(multiedge_new), as_method(multiedge_free),
                                 sizeof(t_multiedge));
    s_classes.graph = nobox_class("graph", as_method(multigraph_new), as_method(multigraph_free),
                                  sizeof(t_multigraph));
    s_classes.scheduler = nobox_class("multigraph_scheduler", as_method(multigraph_scheduler_new),
                                      as_method(multigraph_scheduler_free), sizeof(t_multigraph_scheduler));
}

/* An array of empty edge lists; null when memory runs out. */
t_linklist **new_lists(t_atom_long count)
{
    if (count <= 0)
        return nullptr;
    auto **lists = reinterpret_cast<t_linklist **>(sysmem_newptrclear(sizeof(t_linklist *) * count));
    if (!lists)
        return nullptr;
    // The slots are filled one by one, and a slot whose list could not be made stays null. list_at
    // hands that null on, so multiedge_new refuses to connect there.
    for (t_atom_long i = 0; i < count; ++i)
        lists[i] = borrowing_list();
    return lists;
}

// Drops the lists from index from up to, but not including, count. linklist_chuck lets go of a
// list without freeing the edges in it.
void drop_lists(t_linklist **lists, t_atom_long from, t_atom_long count)
{
    for (t_atom_long i = from; i < count; ++i)
        if (lists[i])
            linklist_chuck(lists[i]);
}

/* Resizes one array of lists: existing lists stay, new ones are empty,
   removed ones are dropped without freeing their edges. */
bool resize_lists(t_linklist ***lists, t_atom_long *count, t_atom_long wanted)
{
    if (wanted == *count)
        return true;
    // A wanted size of 0 leaves this null, matching new_lists, which also stands for no ports with
    // a null array.
    t_linklist **fresh = nullptr;
    if (wanted > 0) {
        // The new array is obtained before the old one is touched, so a failure here leaves the
        // node's lists and count as they were.
        fresh = reinterpret_cast<t_linklist **>(sysmem_newptrclear(sizeof(t_linklist *) * wanted));
        if (!fresh)
            return false;
    }
    // Going from 3 lists to 2 keeps 2: lists 0 and 1 move over and list 2 is dropped. Going from 2
    // to 4 also keeps 2, and slots 2 and 3 get new lists. The list pointers themselves move, so
    // edges in kept lists stay at the same index.
    t_atom_long kept = wanted < *count ? wanted : *count;
    if (kept > 0)
        std::memcpy(fresh, *lists, sizeof(t_linklist *) * kept);
    for (t_atom_long i = kept; i < wanted; ++i)
        fresh[i] = borrowing_list();
    if (*lists) {
        drop_lists(*lists, kept, *count);
        sysmem_freeptr(*lists);
    }
    *lists = fresh;
    *count = wanted;
    return true;
}

// Turns any bad index into null: with a count of 2, indexes 0 and 1 give a list, while -1 and 2
// give null.
t_linklist *list_at(t_linklist **lists, t_atom_long count, t_atom_long index)
{
    return lists && index >= 0 && index < count ? lists[index] : nullptr;
}

} // namespace

const Classes &classes()
{
    std::call_once(s_classes_once, make_classes);
    return s_classes;
}

void free_value(void *value, t_atom_long flags)
{
    // The reference and data flags are tested first, so they win over the memory flag: a value
    // carrying both is left alone.
    if (!value || (flags & (OBJ_FLAG_REF | OBJ_FLAG_DATA)))
        return;
    if (flags & OBJ_FLAG_MEMORY)
        sysmem_freeptr(value);
    else
        freeobject(value);
}

t_linklist *borrowing_list()
{
    t_linklist *list = linklist_new();
    // An edge stands in two of these lists at once, and graph nodes stand in others besides the
    // list that owns them. The flag keeps the freeing of one list from freeing items that the rest
    // still hold.
    if (list)
        linklist_flags(list, OBJ_FLAG_DATA);
    return list;
}

} // namespace vyl::multigraph

using namespace vyl::multigraph;

void multigraph_init(void)
{
    classes();
}

t_multinode *multinode_new(long numinputs, long numoutputs, void *value, long valueflags)
{
    t_class *c = classes().node;
    auto *x = c ? static_cast<t_multinode *>(object_alloc(c)) : nullptr;
    if (!x)
        return nullptr;
    x->n_valueflags = valueflags;
    x->n_value = value;
    // Negative counts become 0, so later bounds checks and walks can rely on a count of at least
    // 0.
    x->n_numinputs = numinputs > 0 ? numinputs : 0;
    x->n_inputs = new_lists(x->n_numinputs);
    x->n_numoutputs = numoutputs > 0 ? numoutputs : 0;
    x->n_outputs = new_lists(x->n_numoutputs);
    x->n_incoming = x->n_outgoing = 0;
    x->n_inputsdone = 0;
    if ((x->n_numinputs && !x->n_inputs) || (x->n_numoutputs && !x->n_outputs)) {
        x->n_value = nullptr; // the caller still owns it
        object_free(x);
        return nullptr;
    }
    return x;
}

void multinode_free(t_multinode *x)
{
    // Each edge leaves the list at its other end, and is no longer counted
    // there (a count left behind would make a parallel run wait for an
    // edge that is gone); this node's own lists are dropped whole.  The
    // edge then points at no node, as it stands in none.
    for_each_edge(x, true, [x](t_multiedge *edge) {
        // An edge from the node to itself is skipped here and in the second walk, since its count
        // dies with the node. Its ends are cleared on the first visit, so the second finds nothing
        // to do.
        if (edge->e_src && edge->e_src != x)
            --edge->e_src->n_outgoing;
        multiedge_disconnect(edge, x);
        edge->e_src = edge->e_dst = nullptr;
    });
    for_each_edge(x, false, [x](t_multiedge *edge) {
        if (edge->e_dst && edge->e_dst != x)
            --edge->e_dst->n_incoming;
        multiedge_disconnect(edge, x);
        edge->e_src = edge->e_dst = nullptr;
    });
    if (x->n_inputs) {
        drop_lists(x->n_inputs, 0, x->n_numinputs);
        sysmem_freeptr(x->n_inputs);
    }
    if (x->n_outputs) {
        drop_lists(x->n_outputs, 0, x->n_numoutputs);
        sysmem_freeptr(x->n_outputs);
    }
    x->n_inputs = x->n_outputs = nullptr;
    // The counts go to 0 together with the arrays, because for_each_edge indexes an array by its
    // count alone.
    x->n_numinputs = x->n_numoutputs = 0;
    free_value(x->n_value, x->n_valueflags);
    x->n_value = nullptr;
}

t_kernel_err multinode_resizeio(t_multinode *x, long numinputs, long numoutputs)
{
    if (!x)
        return KERNEL_ERR_INVALID_PTR;
    bool ok = resize_lists(&x->n_inputs, &x->n_numinputs, numinputs > 0 ? numinputs : 0);
    // The call stands left of the && so that the outputs are resized even when the inputs failed.
    // An out-of-memory result can therefore mean that one side has changed.
    ok = resize_lists(&x->n_outputs, &x->n_numoutputs, numoutputs > 0 ? numoutputs : 0) && ok;
    return ok ? KERNEL_ERR_NONE : KERNEL_ERR_OUT_OF_MEM;
}

t_multiedge *multiedge_new(t_multinode *src, long outlet, t_multinode *dst, long inlet, void *value,
                           long valueflags)
{
    if (!src || !dst)
        return nullptr;
    t_linklist *out = list_at(src->n_outputs, src->n_numoutputs, outlet);
    t_linklist *in = list_at(dst->n_inputs, dst->n_numinputs, inlet);
    t_class *c = classes().edge;
    // Both ports are checked before anything is allocated or linked. On a null return the value
    // has not been taken over and still belongs to the caller.
    if (!out || !in || !c)
        return nullptr;
    auto *x = static_cast<t_multiedge *>(object_alloc(c));
    if (!x)
        return nullptr;
    x->e_valueflags = valueflags;
    x->e_value = value;
    x->e_src = src;
    x->e_outlet = outlet;
    x->e_dst = dst;
    x->e_inlet = inlet;
    linklist_append(out, x);
    linklist_append(in, x);
    return x;
}

// Frees only the value. The edge must already be out of its nodes' lists, since nothing here
// unlinks it.
void multiedge_free(t_multiedge *x)
{
    free_value(x->e_value, x->e_valueflags);
    x->e_value = nullptr;
}

// Existing edges are not looked for: connecting the same ports twice makes two edges and raises
// both counts by 2.
t_multiedge *multinode_connect(t_multinode *src, long outlet, t_multinode *dst, long inlet, void *value,
                               long valueflags)
{
    t_multiedge *edge = multiedge_new(src, outlet, dst, inlet, value, valueflags);
    if (edge) {
        ++src->n_outgoing;
        ++dst->n_incoming;
    }
    return edge;
}

// Gives nonzero on a match, as linklist_findfirst expects. The value plays no part, so parallel
// edges between the same ports compare equal.
long multinode_edgecmpfn(void *edge, void *key)
{
    auto *e = static_cast<t_multiedge *>(edge);
    auto *k = static_cast<t_multiedge *>(key);
    return e->e_src == k->e_src && e->e_outlet == k->e_outlet && e->e_dst == k->e_dst && e->e_inlet == k->e_inlet;
}

t_multiedge *multinode_disconnect(t_multinode *src, long outlet, t_multinode *dst, long inlet)
{
    if (!src || !dst)
        return nullptr;
    t_linklist *out = list_at(src->n_outputs, src->n_numoutputs, outlet);
    if (!out)
        return nullptr;
    t_multiedge key{};
    key.e_src = src;
    key.e_outlet = outlet;
    key.e_dst = dst;
    key.e_inlet = inlet;
    void *found = nullptr;
    if (linklist_findfirst(out, &found, multinode_edgecmpfn, &key) < 0 || !found)
        return nullptr;
    auto *edge = static_cast<t_multiedge *>(found);
    // Of several equal edges only the first in list order goes, so each count drops by one.
    --src->n_outgoing;
    --dst->n_incoming;
    multiedge_disconnect(edge, nullptr);
    // The edge is unlinked but still names its ends, which lets multigraph_disconnect announce it
    // before freeing it. Freeing is left to the caller.
    return edge;
}

// Takes the edge out of its lists without changing counts or freeing it. The lists of skip are
// left alone, which lets multinode_free walk its own lists while edges are being unlinked; a null
// skip clears both ends.
void multiedge_disconnect(t_multiedge *x, t_multinode *skip)
{
    if (!x)
        return;
    t_multinode *src = x->e_src;
    t_multinode *dst = x->e_dst;
    if (src && src != skip)
        if (t_linklist *out = list_at(src->n_outputs, src->n_numoutputs, x->e_outlet))
            linklist_chuckobject(out, x);
    if (dst && dst != skip)
        if (t_linklist *in = list_at(dst->n_inputs, dst->n_numinputs, x->e_inlet))
            linklist_chuckobject(in, x);
}
