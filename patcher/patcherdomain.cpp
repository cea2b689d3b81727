/*
 * Patcher domains: one dependency graph per patcher and domain name,
 * holding a node per domain object; the graph follows the patch cords
 * between the objects, refuses cords that would close a loop, and keeps
 * each outlet's connections in the order the kernel delivers messages
 * (right to left).  The graphs are kept in a table of this file by
 * patcher and domain; the patcher owns each and the last node's end
 * frees it.  Also the inlet and outlet arrays domain objects grow and
 * shrink, and making a class namespace usable in patchers.
 */
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "jpatcher_record.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/multigraph.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/post.h"
#include "vyl/internal/proxy.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/patcherdomain.h"

namespace {

using Key = std::pair<t_object *, t_symbol *>;

// Keyed by patcher and domain together, so one patcher can hold several graphs.
// patcherdomain_node_new stores nothing under a null patcher, so looking up an object that has
// none finds no graph.
std::map<Key, t_multigraph *> &graphs()
{
    static std::map<Key, t_multigraph *> table;
    return table;
}

t_object *patcher_of(t_object *x)
{
    t_object *patcher = nullptr;
    if (x)
        object_obex_lookup(x, _sym_(pound_P), &patcher);
    return patcher;
}

// The object itself answers, by outlet, so one object may have outlets in different domains.
t_symbol *domain_of(t_object *x, long outlet)
{
    return static_cast<t_symbol *>(object_method(x, gensym("patcherdomain_getdomain"), reinterpret_cast<void *>(1),
                                                 reinterpret_cast<void *>(outlet)));
}

// The nodes are held by the domain objects, not looked up in the graph table; is_outlet tells
// which side index counts on.
t_multinode *node_of(t_object *x, t_symbol *domain, long is_outlet, long index)
{
    return static_cast<t_multinode *>(object_method(x, gensym("patcherdomain_getmultinode"), domain,
                                                    reinterpret_cast<void *>(is_outlet),
                                                    reinterpret_cast<void *>(index)));
}

/* Right to left by the cords' end points: larger x first, then larger y. */
long goes_before(void *a, void *b)
{
    // Ends at (80, 10), (120, 40) and (80, 60) sort as (120, 40), (80, 60), (80, 10): x decides,
    // and y only between equal x.
    double ax = 0, ay = 0, bx = 0, by = 0;
    jpatchline_get_endpoint(static_cast<t_object *>(static_cast<t_multiedge *>(a)->e_value), &ax, &ay);
    jpatchline_get_endpoint(static_cast<t_object *>(static_cast<t_multiedge *>(b)->e_value), &bx, &by);
    return ax > bx || (ax == bx && ay > by);
}

void resort(t_multinode *node, long outlet)
{
    if (outlet < 0 || outlet >= node->n_numoutputs)
        return;
    t_linklist *edges = node->n_outputs[outlet];
    if (edges && linklist_getsize(edges) >= 2)
        linklist_sort(edges, goes_before);
}

// One entry more than asked for, all cleared, so the array ends in a null that
// patcherdomain_freeinlets stops at. Three entries take four pointers, and none still takes one.
void **new_array(long entries)
{
    return reinterpret_cast<void **>(sysmem_newptrclear(static_cast<t_ptr_size>((entries + 1) * sizeof(void *))));
}

} // namespace

// The first node of a domain in a patcher makes the graph, and later ones join it. The object must
// already know its patcher, or no node is made.
t_multinode *patcherdomain_node_new(t_object *x, t_symbol *domain, long numinlets, long numoutlets,
                                    t_multigraph **graph)
{
    if (graph)
        *graph = nullptr;
    t_object *patcher = patcher_of(x);
    if (!patcher || !domain)
        return nullptr;
    // A reference into the table: the look-up adds a null entry when there is none, and the new
    // graph is written straight into it.
    t_multigraph *&kept = graphs()[{patcher, domain}];
    if (!kept)
        kept = multigraph_new(patcher, OBJ_FLAG_REF);
    // The entry just added is taken out again, so patcherdomain_graph finds no null graph under
    // this key.
    if (!kept) {
        graphs().erase({patcher, domain});
        return nullptr;
    }
    t_multinode *node = multinode_new(numinlets, numoutlets, x, OBJ_FLAG_REF);
    if (!node)
        return nullptr;
    multigraph_add(kept, node);
    if (graph)
        *graph = kept;
    return node;
}

// The graph is found through the object's patcher, so x must still name the patcher it had when
// the node was made.
long patcherdomain_node_free(t_object *x, t_symbol *domain, t_multinode *node)
{
    auto found = graphs().find({patcher_of(x), domain});
    // A remove that answers 0 means no node is left: the graph and its entry go together, so the
    // table keeps no pointer to a freed graph.
    if (found != graphs().end() && multigraph_remove(found->second, node) == 0) {
        object_free(found->second);
        graphs().erase(found);
    }
    if (node)
        object_free(node);
    return 0;
}

t_multigraph *patcherdomain_graph(t_object *x, t_symbol *domain)
{
    auto found = graphs().find({patcher_of(x), domain});
    return found == graphs().end() ? nullptr : found->second;
}

// Answers 1 to accept the cord, 0 to refuse it. The destination is asked for a node in the source
// outlet's domain, so one without such a node is refused.
long patcherdomain_simple_connectionaccept(t_object *x, t_object *destination, long outlet, long inlet)
{
    if (!x || !destination)
        return 0;
    t_symbol *domain = domain_of(x, outlet);
    t_multinode *from = node_of(x, domain, 1, outlet), *to = node_of(destination, domain, 0, inlet);
    // With A to B to C already connected, a cord from C to A is refused because C is a descendant
    // of A; from == to catches an object connected to itself.
    if (!from || !to || from == to || multinode_hasdescendant(to, from))
        return 0;
    return 1;
}

long patcherdomain_simple_patchlineupdate(t_object *x, t_object *line, long kind, t_object *source, long outlet,
                                          t_object *destination, long inlet)
{
    // Acts only when x is the cord's source, so an update that also reaches the destination does
    // not change the graph twice.
    if (!x || x != source || !destination)
        return 0;
    t_symbol *domain = domain_of(x, outlet);
    auto *graph = static_cast<t_multigraph *>(object_method(x, gensym("patcherdomain_getmultigraph"), domain));
    t_multinode *from = node_of(x, domain, 1, outlet), *to = node_of(destination, domain, 0, inlet);
    if (!graph || !from || !to)
        return 0;
    if (kind == 1) {
        // A destination whose node has no inputs is turned down here, before multigraph_connect,
        // so no loop error is posted for it.
        if (inlet == 0 && to->n_numinputs == 0)
            return -1;
        // The cord is stored as the edge's value, which goes_before reads to find its end point.
        t_kernel_err refused = multigraph_connect(graph, from, outlet, to, inlet, line, OBJ_FLAG_REF);
        if (refused) {
            object_error(x, "infinite loop connecting outlet %ld to (%s) inlet %ld", outlet,
                         object_classname(destination)->s_name, inlet);
            return refused;
        }
        resort(from, outlet);
    } else if (kind == 2) {
        // The edges stay as they are, but the cord's end point may have changed and with it the
        // delivery order.
        resort(from, outlet);
    } else if (kind == 0) {
        multigraph_disconnect(graph, from, outlet, to, inlet);
    }
    return 0;
}

// Inlet 0 is the object itself, so count inlets need count - 1 proxies; a count below 2 leaves the
// array null.
long patcherdomain_makeinlets(t_object *x, long count, void ***inlets, long *inletnum)
{
    if (!inlets)
        return 0;
    *inlets = nullptr;
    if (count < 2 || !(*inlets = new_array(count)))
        return 0;
    for (long number = count - 1; number >= 1; --number)
        (*inlets)[count - 1 - number] = proxy_new(x, number, inletnum);
    return 0;
}

long patcherdomain_makeoutlets(t_object *x, long count, void ***outlets, t_symbol *type)
{
    if (!outlets)
        return 0;
    *outlets = nullptr;
    if (count < 1 || !(*outlets = new_array(count)))
        return 0;
    // Slot k holds outlet k counted from the left: for a count of 3, slots 2, 1 and 0 are filled
    // in that order.
    for (long k = count - 1; k >= 0; --k)
        (*outlets)[k] = outlet_new(x, type ? type->s_name : nullptr); // made in front of the ones after it
    return 0;
}

// Going from 3 inlets to 5 on an object with an inlet of its own, the counts become 2 and 4: slots
// 0 and 1 are carried over, and slots 2 and 3 get new proxies for inlets 3 and 4.
long patcherdomain_inlets_resize(t_object *x, long count, void ***inlets, long oldcount)
{
    if (!x || !inlets)
        return 0;
    if (!object_class(x)->c_noinlet) { // inlet 0 is the object, not a proxy
        --count;
        --oldcount;
    }
    count = std::max(count, 0L);
    oldcount = std::max(oldcount, 0L);
    void **old = *inlets;
    void **made = new_array(count);
    // Nothing has been deleted yet, so the caller's old array stays valid and in place.
    if (!made)
        return 0;
    for (long k = 0; k < std::min(count, oldcount); ++k)
        made[k] = old ? old[k] : nullptr;
    for (long k = count; k < oldcount; ++k)
        if (old && old[k])
            proxy_delete(old[k]);
    for (long k = oldcount; k < count; ++k)
        made[k] = proxy_append(x, k + 1, nullptr);
    // Only the old array goes; the proxies carried over now belong to the new one.
    if (old)
        sysmem_freeptr(old);
    *inlets = made;
    return 0;
}

long patcherdomain_outlets_resize(t_object *x, long count, void ***outlets, long oldcount, const char *type)
{
    if (!x || !outlets)
        return 0;
    void **old = *outlets;
    // From the last outlet down, so that deleting one does not shift the numbers of those still to
    // be looked up.
    for (long k = oldcount - 1; k >= std::max(count, 0L); --k)
        if (t_outlet *o = outlet_nth(x, k))
            outlet_delete(o);
    // A count below 1 leaves the caller a null array, with every old outlet deleted above.
    void **made = count >= 1 ? new_array(count) : nullptr;
    for (long k = 0; made && k < std::min(count, oldcount); ++k)
        made[k] = old ? old[k] : nullptr;
    for (long k = oldcount; made && k < count; ++k)
        made[k] = outlet_append(x, nullptr, type ? gensym(type) : nullptr);
    if (old)
        sysmem_freeptr(old);
    *outlets = made;
    return 0;
}

long patcherdomain_freeinlets(t_object *, void **inlets)
{
    // Relies on the closing null from new_array; a null slot earlier in the array would end the
    // walk there.
    for (void **p = inlets; p && *p; ++p)
        object_free(*p);
    if (inlets)
        sysmem_freeptr(inlets);
    return 0;
}

// Frees the array alone and leaves the outlets themselves untouched, unlike
// patcherdomain_freeinlets, which frees the proxies too.
long patcherdomain_freeoutlets(t_object *, void **outlets)
{
    if (outlets)
        sysmem_freeptr(outlets);
    return 0;
}

// May be called again for the same namespace: a factory already registered is kept, and the box
// classes are not copied once the namespace has its "newobj". Answers that class, or null when
// there is none to copy.
t_class *patcherdomain_namespace_init(t_symbol *name_space, void *argument)
{
    static t_symbol *const factories = gensym("jpatcher_classfactory");
    if (!name_space)
        return nullptr;
    if (argument && !object_findregistered(factories, name_space)) {
        if (auto *factory = static_cast<t_object *>(object_new(_sym_(nobox), factories, name_space, argument)))
            object_register(factories, name_space, factory);
    }
    if (t_class *found = class_findbyname(name_space, _sym_(newobj)))
        return found;
    // Object boxes and comments of the domain's patchers: the box classes
    // that exist are copied.
    for (t_symbol *name : {_sym_(newobj), _sym_(comment)})
        if (class_findbyname(_sym_(box), name))
            class_copy(_sym_(box), name, name_space, name);
    return class_findbyname(name_space, _sym_(newobj));
}

long patcherdomain_class_register(t_symbol *name_space, t_class *c)
{
    if (!name_space || !c)
        return 0;
    // Registered as a plain class, then marked a box class: it never joins
    // the "box" namespace.
    c->c_flags &= ~CLASS_FLAG_BOX;
    class_register(name_space, c);
    // Set only after registering, since class_register must see the class without the flag; a
    // class that came in marked as a box leaves marked too.
    c->c_flags |= CLASS_FLAG_BOX;
    return 0;
}
