/*
 * The internal side of vyl/multigraph.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_MULTIGRAPH_H
#define VYL_INTERNAL_MULTIGRAPH_H

#include "vyl/multigraph.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Nodes and edges. */
void multinode_free(t_multinode *x);
void multiedge_free(t_multiedge *x);
long multinode_edgecmpfn(void *edge, void *key);
long multinode_findfn(void *item, void *search);

/* Graphs. */
void multigraph_free(t_multigraph *x);
long multiedge_disconnect_fun(void *edge, void *graph);

/* Parallel runs. */
void multigraph_scheduler_free(t_multigraph_scheduler *x);
long multigraph_scheduler_acquire_fn(void *node, void *unused);
long multigraph_scheduler_complete_fn(void *edge, void *counter);

/* Makes the four classes and registers them in "nobox"; at kernel start. */
void multigraph_init(void);

VYL_EXTERN_C_END

#endif
