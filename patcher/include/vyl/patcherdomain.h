/*
 * Patcher domains: classes of their own class namespace whose objects,
 * inside one patcher, form a dependency graph kept in step with the patch
 * cords drawn between them.  One graph per patcher and domain name; one
 * node per domain object.  Domain objects answer "patcherdomain_getdomain"
 * (1, outlet index: the domain name), "patcherdomain_getmultinode"
 * (domain, 1 for an outlet or 0 for an inlet, index: the node) and
 * "patcherdomain_getmultigraph" (domain: the graph).
 */
#ifndef VYL_PATCHERDOMAIN_H
#define VYL_PATCHERDOMAIN_H

#include "vyl/multigraph.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* A node for the object in the graph of its patcher ("#P") and the
   domain, the graph made when missing; *graph receives it (null on
   failure, as is the answer). */
VYL_EXPORT t_multinode *patcherdomain_node_new(t_object *x, t_symbol *domain, long numinlets, long numoutlets,
                                               t_multigraph **graph);
/* Takes the node out of its graph (freeing a graph left empty) and frees
   it; 0. */
VYL_EXPORT long patcherdomain_node_free(t_object *x, t_symbol *domain, t_multinode *node);
/* The graph of the object's patcher and the domain, or null. */
VYL_EXPORT t_multigraph *patcherdomain_graph(t_object *x, t_symbol *domain);
/* The connection check of domain classes: 0 refuses a cord that would
   close a loop (or that joins objects with no node), else 1. */
VYL_EXPORT long patcherdomain_simple_connectionaccept(t_object *x, t_object *destination, long outlet, long inlet);
/* The "patchlineupdate" of domain objects: kind 1 connects the two ports
   in the graph (a loop is refused and posted), 0 disconnects them, 2
   re-sorts the outlet's connections right to left by their cords' ends. */
VYL_EXPORT long patcherdomain_simple_patchlineupdate(t_object *x, t_object *line, long kind, t_object *source,
                                                     long outlet, t_object *destination, long inlet);
/* Null-terminated arrays of proxy inlets (inlets 1 .. count-1; inlet 0 is
   the object) and of outlets (entry i outlet i). */
VYL_EXPORT long patcherdomain_makeinlets(t_object *x, long count, void ***inlets, long *inletnum);
VYL_EXPORT long patcherdomain_makeoutlets(t_object *x, long count, void ***outlets, t_symbol *type);
VYL_EXPORT long patcherdomain_inlets_resize(t_object *x, long count, void ***inlets, long oldcount);
VYL_EXPORT long patcherdomain_outlets_resize(t_object *x, long count, void ***outlets, long oldcount, const char *type);
VYL_EXPORT long patcherdomain_freeinlets(t_object *x, void **inlets);
VYL_EXPORT long patcherdomain_freeoutlets(t_object *x, void **outlets);
/* Makes the namespace usable in patchers: its class factory (when an
   argument is given) and copies of the "box" classes it needs; its
   "newobj" class. */
VYL_EXPORT t_class *patcherdomain_namespace_init(t_symbol *name_space, void *argument);
/* Registers a domain class in its namespace as a box class that does not
   join the "box" namespace; 0. */
VYL_EXPORT long patcherdomain_class_register(t_symbol *name_space, t_class *c);

VYL_EXTERN_C_END

#endif
