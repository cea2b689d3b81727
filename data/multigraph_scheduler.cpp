/*
 * Parallel runs over a dependency graph.  A scheduler hands out the nodes
 * of one run in dependency order: a node is ready once every edge arriving
 * at it has been served by the release of its source.  Workers take ready
 * nodes under the scheduler's mutex and wait on its condition while none
 * is ready; the release of the last node ends the run and wakes them all.
 *
 * Whenever a node is taken or released and nodes are still ready, one more
 * waiter is woken, so that idle workers pick up independent nodes at once.
 */
#include <initializer_list>

#include "multigraph_internal.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/multigraph.h"

using namespace vyl::multigraph;

namespace {

constexpr t_atom_long k_run_over = -1;

int32_t inputs_done(const t_multinode *node)
{
    return __atomic_load_n(&node->n_inputsdone, __ATOMIC_ACQUIRE);
}

t_linklist *readonly_borrowing_list(t_linklist *list)
{
    if (list)
        linklist_readonly(list, 1);
    return list;
}

bool nothing_pending(const t_multigraph_scheduler *x)
{
    return linklist_getsize(x->s_pending) == 0;
}

void reset_inputs_done(t_linklist *nodes)
{
    for_each_item(nodes, [](void *node) {
        __atomic_store_n(&static_cast<t_multinode *>(node)->n_inputsdone, 0, __ATOMIC_RELEASE);
    });
}

/* Ends the run: waiters give up waiting and find nothing more. */
void end_run(t_multigraph_scheduler *x)
{
    x->s_ready = k_run_over;
    systhread_cond_broadcast(x->s_cond);
}

/* Takes the first pending node whose sources have all finished; the
   caller holds the mutex and the ready count is above 0. */
t_multinode *take_ready(t_multigraph_scheduler *x)
{
    void *found = nullptr;
    if (linklist_findfirst(x->s_pending, &found, multigraph_scheduler_acquire_fn, nullptr) < 0 || !found) {
        // The ready count says a node may run but none can: end the run
        // rather than leave every worker waiting.
        cpost("multigraph scheduler: %lld ready but none runnable\n", static_cast<long long>(x->s_ready));
        end_run(x);
        return nullptr;
    }
    linklist_chuckobject(x->s_pending, found);
    linklist_append(x->s_done, found);
    --x->s_ready;
    return static_cast<t_multinode *>(found);
}

} // namespace

t_multigraph_scheduler *multigraph_scheduler_new(t_multigraph *graph)
{
    t_class *c = classes().scheduler;
    if (!graph || !c)
        return nullptr;
    t_multinode *cycle = nullptr;
    t_linklist *chain = multigraph_dependency_chain(graph, &cycle);
    if (!chain) {
        // A graph with a cycle has no order to run in.
        error("multigraph_scheduler_new: the graph holds a cycle");
        return nullptr;
    }
    auto *x = static_cast<t_multigraph_scheduler *>(object_alloc(c));
    if (!x) {
        object_free(chain);
        return nullptr;
    }
    systhread_mutex_new(&x->s_mutex, 0);
    systhread_cond_new(&x->s_cond);
    x->s_graph = graph;
    x->s_pending = readonly_borrowing_list(chain);
    x->s_done = readonly_borrowing_list(borrowing_list());
    x->s_activeworkers = 0;
    x->s_ready = linklist_getsize(graph->g_roots);
    reset_inputs_done(x->s_pending);
    if (!x->s_mutex || !x->s_cond || !x->s_done) {
        object_free(x);
        return nullptr;
    }
    return x;
}

void multigraph_scheduler_free(t_multigraph_scheduler *x)
{
    for (t_linklist **list : {&x->s_pending, &x->s_done})
        if (*list)
            linklist_chuck(*list);
    x->s_pending = x->s_done = nullptr;
    if (x->s_cond)
        systhread_cond_free(x->s_cond);
    if (x->s_mutex)
        systhread_mutex_free(x->s_mutex);
    x->s_cond = nullptr;
    x->s_mutex = nullptr;
}

long multigraph_scheduler_acquire_fn(void *node, void *)
{
    auto *n = static_cast<t_multinode *>(node);
    return n->n_incoming <= inputs_done(n) ? 1 : 0;
}

t_multinode *multigraph_scheduler_acquire(t_multigraph_scheduler *x)
{
    if (!x)
        return nullptr;
    systhread_mutex_lock(x->s_mutex);
    while (x->s_ready == 0)
        systhread_cond_wait(x->s_cond, x->s_mutex);
    t_multinode *node = x->s_ready > 0 ? take_ready(x) : nullptr;
    bool wake_another = x->s_ready > 0;
    systhread_mutex_unlock(x->s_mutex);
    if (wake_another)
        systhread_cond_signal(x->s_cond);
    return node;
}

long multigraph_scheduler_complete_fn(void *edge, void *counter)
{
    t_multinode *dst = static_cast<t_multiedge *>(edge)->e_dst;
    if (!dst)
        return 0;
    int32_t served = __atomic_add_fetch(&dst->n_inputsdone, 1, __ATOMIC_ACQ_REL);
    if (served == dst->n_incoming)
        ++*static_cast<t_atom_long *>(counter);
    return 0;
}

t_atom_long multigraph_scheduler_release(t_multigraph_scheduler *x, t_multinode *node)
{
    if (!x || !node)
        return 0;
    t_atom_long made_ready = 0;
    systhread_mutex_lock(x->s_mutex);
    for_each_edge(node, false, [&](t_multiedge *edge) { multigraph_scheduler_complete_fn(edge, &made_ready); });
    if (x->s_ready >= 0)
        x->s_ready += made_ready;
    __atomic_store_n(&node->n_inputsdone, 0, __ATOMIC_RELEASE);
    if (x->s_ready == 0 && nothing_pending(x))
        end_run(x);
    bool wake_another = x->s_ready > 0;
    systhread_mutex_unlock(x->s_mutex);
    if (wake_another)
        systhread_cond_signal(x->s_cond);
    return made_ready;
}

void multigraph_scheduler_complete(t_multigraph_scheduler *x)
{
    if (!x)
        return;
    systhread_mutex_lock(x->s_mutex);
    // Nodes a cut-short run never handed out keep their place after the
    // ones it did, so the next run still holds every node once.
    for_each_item(x->s_pending, [x](void *node) { linklist_append(x->s_done, node); });
    linklist_clear(x->s_pending);
    t_linklist *emptied = x->s_pending;
    x->s_pending = x->s_done;
    x->s_done = emptied;
    reset_inputs_done(x->s_pending);
    x->s_ready = x->s_graph ? linklist_getsize(x->s_graph->g_roots) : 0;
    systhread_mutex_unlock(x->s_mutex);
}

t_multigraph_parallel_iterator *multigraph_parallel_iterator_new(t_multigraph_scheduler *scheduler, void *data,
                                                                t_multigraph_nodefn fn, long workercount,
                                                                long priority)
{
    if (!fn)
        return nullptr;
    auto *x = reinterpret_cast<t_multigraph_parallel_iterator *>(
        sysmem_newptrclear(sizeof(t_multigraph_parallel_iterator)));
    if (!x)
        return nullptr;
    x->i_task = sysparallel_task_new(x, multigraph_parallel_iterator_workerproc, workercount);
    if (!x->i_task) {
        sysmem_freeptr(x);
        return nullptr;
    }
    x->i_task->priority = static_cast<char>(priority);
    x->i_scheduler = scheduler;
    x->i_data = data;
    x->i_fn = fn;
    return x;
}

void multigraph_parallel_iterator_free(t_multigraph_parallel_iterator *x)
{
    if (!x)
        return;
    sysparallel_task_free(x->i_task);
    sysmem_freeptr(x);
}

void multigraph_parallel_iterator_scheduler(t_multigraph_parallel_iterator *x, t_multigraph_scheduler *scheduler)
{
    if (x)
        x->i_scheduler = scheduler;
}

void multigraph_parallel_iterator_data(t_multigraph_parallel_iterator *x, void *data)
{
    if (x)
        x->i_data = data;
}

long multigraph_parallel_iterator_execute(t_multigraph_parallel_iterator *x)
{
    if (!x || !x->i_scheduler)
        return 0;
    t_multigraph_scheduler *s = x->i_scheduler;
    systhread_mutex_lock(s->s_mutex);
    bool idle = s->s_ready == 0 && nothing_pending(s);
    if (!idle)
        s->s_activeworkers = x->i_task->workercount;
    systhread_mutex_unlock(s->s_mutex);
    if (idle)
        return 0;
    x->i_task->cancel = 0;
    return sysparallel_task_execute(x->i_task);
}

long multigraph_parallel_iterator_workerproc(t_sysparallel_worker *worker)
{
    auto *x = static_cast<t_multigraph_parallel_iterator *>(worker->data);
    t_multigraph_scheduler *s = x->i_scheduler;
    void *data = x->i_data ? x->i_data : x;
    while (t_multinode *node = multigraph_scheduler_acquire(s)) {
        x->i_fn(worker, node, data);
        multigraph_scheduler_release(s, node);
    }
    return 0;
}
