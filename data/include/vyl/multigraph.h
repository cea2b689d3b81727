/*
 * Dependency graphs: nodes with numbered inputs and outputs joined by edges
 * from an output of one node to an input of another.  The graph keeps its
 * roots (no arriving edge) and leaves (no leaving edge), refuses cycles when
 * asked, computes a dependency order (sources before the nodes they feed)
 * and runs a function over all nodes on several threads, each node only
 * after every node feeding it has finished.  The patcher builds one graph
 * per domain: a node per box, an edge per patch cord.
 *
 * Nodes, edges, graphs and schedulers are objects of the namespace "nobox".
 * Values carry the ownership flags of the kernel containers: with neither
 * OBJ_FLAG_REF nor OBJ_FLAG_DATA the value is freed with its holder
 * (sysmem_freeptr with OBJ_FLAG_MEMORY, freeobject otherwise).
 */
#ifndef VYL_MULTIGRAPH_H
#define VYL_MULTIGRAPH_H

#include "vyl/hashtab.h"
#include "vyl/linklist.h"
#include "vyl/sysparallel.h"
#include "vyl/systhread.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct multinode {
    t_object n_ob;
    t_atom_long n_valueflags;
    void *n_value;
    t_atom_long n_numinputs;
    t_linklist **n_inputs;  /* per input, the edges arriving there */
    t_atom_long n_incoming;
    t_atom_long n_numoutputs;
    t_linklist **n_outputs; /* per output, the edges leaving there */
    t_atom_long n_outgoing;
    int32_t n_inputsdone;   /* changed atomically during a parallel run */
} t_multinode;

typedef struct multiedge {
    t_object e_ob;
    t_atom_long e_valueflags;
    void *e_value;
    t_multinode *e_src;
    t_atom_long e_outlet;
    t_multinode *e_dst;
    t_atom_long e_inlet;
} t_multiedge;

typedef struct multigraph {
    t_object g_ob;
    t_atom_long g_valueflags; /* stored, not used by the graph */
    void *g_value;
    t_linklist *g_nodes;
    t_linklist *g_edges;
    t_linklist *g_roots;
    t_linklist *g_leaves;
} t_multigraph;

typedef struct multigraph_scheduler {
    t_object s_ob;
    t_systhread_mutex s_mutex;
    t_systhread_cond s_cond;
    t_multigraph *s_graph;
    t_linklist *s_pending;      /* not yet handed out in this run */
    t_linklist *s_done;         /* handed out in this run, in that order */
    t_atom_long s_activeworkers;
    t_atom_long s_ready;        /* nodes that may run now; -1 once the run is over */
} t_multigraph_scheduler;

/* Called for each node of a parallel run, on any worker. */
typedef void (*t_multigraph_nodefn)(t_sysparallel_worker *worker, t_multinode *node, void *data);

typedef struct multigraph_parallel_iterator {
    t_sysparallel_task *i_task;
    t_multigraph_scheduler *i_scheduler;
    void *i_data;               /* null: the node function gets the iterator */
    t_multigraph_nodefn i_fn;
} t_multigraph_parallel_iterator;

/* Walk flags of multinode_iterfun. */
enum {
    MULTINODE_WALK_UPSTREAM = 1,
    MULTINODE_WALK_EDGES = 2,
    MULTINODE_WALK_VALUES = 4,
    MULTINODE_WALK_ONCE = 8,
    MULTINODE_WALK_BREAK = 16,
    MULTINODE_WALK_NEIGHBOURS = 32,
    MULTINODE_WALK_SELF = 64
};

/* A walk callback: the item (node, edge or value) and the argument. */
typedef long (*t_multinode_walkfn)(void *item, void *arg);

/* Search state of multinode_findfn: a match function, or identity with the
   target when it is null; the item found is recorded. */
typedef struct multinode_search {
    t_cmpfn f_match;
    void *f_target;
    void *f_found;
} t_multinode_search;

/* Nodes and edges. */
VYL_EXPORT t_multinode *multinode_new(long numinputs, long numoutputs, void *value, long valueflags);
VYL_EXPORT t_kernel_err multinode_resizeio(t_multinode *x, long numinputs, long numoutputs);
VYL_EXPORT t_multiedge *multiedge_new(t_multinode *src, long outlet, t_multinode *dst, long inlet, void *value,
                                      long valueflags);
VYL_EXPORT t_multiedge *multinode_connect(t_multinode *src, long outlet, t_multinode *dst, long inlet,
                                          void *value, long valueflags);
VYL_EXPORT t_multiedge *multinode_disconnect(t_multinode *src, long outlet, t_multinode *dst, long inlet);
VYL_EXPORT void multiedge_disconnect(t_multiedge *x, t_multinode *skip);
VYL_EXPORT t_kernel_err multinode_iterfun(t_multinode *x, long flags, t_multinode_walkfn fn, void *arg);
VYL_EXPORT long multinode_hasdescendant(t_multinode *x, t_multinode *other);
VYL_EXPORT t_linklist *multinode_dependency_chain(t_multinode *x, t_multinode **cycle);

/* Graphs. */
VYL_EXPORT t_multigraph *multigraph_new(void *value, long valueflags);
VYL_EXPORT t_atom_long multigraph_add(t_multigraph *x, t_multinode *node);
VYL_EXPORT t_atom_long multigraph_remove(t_multigraph *x, t_multinode *node);
VYL_EXPORT void multigraph_disconnectnode(t_multigraph *x, t_multinode *node);
VYL_EXPORT t_kernel_err multigraph_connect(t_multigraph *x, t_multinode *src, long outlet, t_multinode *dst,
                                          long inlet, void *value, long valueflags);
VYL_EXPORT t_kernel_err multigraph_connect_relaxed(t_multigraph *x, t_multinode *src, long outlet,
                                                  t_multinode *dst, long inlet, void *value, long valueflags);
VYL_EXPORT t_kernel_err multigraph_disconnect(t_multigraph *x, t_multinode *src, long outlet, t_multinode *dst,
                                             long inlet);
VYL_EXPORT t_atom_long multigraph_updatefast(t_multigraph *x, t_multinode *node, const t_multinode *before);
VYL_EXPORT t_linklist *multigraph_dependency_chain(t_multigraph *x, t_multinode **cycle);

/* Parallel runs. */
VYL_EXPORT t_multigraph_scheduler *multigraph_scheduler_new(t_multigraph *graph);
VYL_EXPORT t_multinode *multigraph_scheduler_acquire(t_multigraph_scheduler *x);
VYL_EXPORT t_atom_long multigraph_scheduler_release(t_multigraph_scheduler *x, t_multinode *node);
VYL_EXPORT void multigraph_scheduler_complete(t_multigraph_scheduler *x);
VYL_EXPORT t_multigraph_parallel_iterator *multigraph_parallel_iterator_new(t_multigraph_scheduler *scheduler,
                                                                           void *data, t_multigraph_nodefn fn,
                                                                           long workercount, long priority);
VYL_EXPORT void multigraph_parallel_iterator_free(t_multigraph_parallel_iterator *x);
VYL_EXPORT void multigraph_parallel_iterator_scheduler(t_multigraph_parallel_iterator *x,
                                                       t_multigraph_scheduler *scheduler);
VYL_EXPORT void multigraph_parallel_iterator_data(t_multigraph_parallel_iterator *x, void *data);
VYL_EXPORT long multigraph_parallel_iterator_execute(t_multigraph_parallel_iterator *x);
VYL_EXPORT long multigraph_parallel_iterator_workerproc(t_sysparallel_worker *worker);

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(sizeof(t_multigraph_parallel_iterator) == 32, "iterator: task, scheduler, data, function");
#endif

#endif
