/*
 * Parallel tasks and their thread pools.  A pool has 64 slots, each with a
 * thread made on first use that sleeps on its condition until given a
 * worker; the pool counts running slots so execution can wait for all of
 * them.  Low-priority tasks share one pool; others make their own.  Tasks
 * and their workers are kernel objects of the "nobox" classes
 * "sysparallel_task" and "sysparallel_worker".
 */
#include "vyl/sysparallel.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/systhread.h"
#include "vyl/systimer.h"
#include "vyl/internal/types.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <thread>

// Runs one function on several threads at once and returns when all the started calls are done.
// sysparallel_task_new builds a task with its workers; sysparallel_task_execute picks the pool by
// priority, hands all workers but the last to slots, runs the last on the calling thread and waits
// for the pool to drain. Each slot's state and worker are guarded by the slot's mutex, the running
// count by the pool's. Where both are held, the slot's is taken first.
struct _sysparallel_pool;

namespace {

// A slot goes from kIdle to kRun in slot_start and back in slot_main; kQuit is set only by
// pool_free and ends the thread.
enum SlotState { kIdle = 0, kRun = 1, kQuit = 3 };

struct Slot {
    t_systhread thread = nullptr;
    t_systhread_mutex mutex = nullptr;
    t_systhread_cond cond = nullptr;
    t_sysparallel_worker *worker = nullptr;
    long state = kIdle;
    _sysparallel_pool *pool = nullptr;
    long priority = 0;
};

} // namespace

struct _sysparallel_pool {
    Slot slots[SYSPARALLEL_MAX_WORKERS];
    // Counts the slots given a worker that has not finished. It belongs to the pool, not to a
    // task, so waiting on the shared pool waits for whatever runs there.
    long running = 0;
    t_systhread_mutex mutex = nullptr;
    t_systhread_cond cond = nullptr;
};

namespace {

using Pool = _sysparallel_pool;

// These three are written once, under the call_once in sysparallel_task_new, and only read after
// that.
Pool *g_shared_pool = nullptr;
t_class *g_task_class = nullptr;
t_class *g_worker_class = nullptr;

Pool *pool_new()
{
    auto *pool = new (std::nothrow) Pool;
    if (!pool)
        return nullptr;
    systhread_mutex_new(&pool->mutex, SYSTHREAD_MUTEX_NORMAL);
    systhread_cond_new(&pool->cond);
    for (Slot &slot : pool->slots) {
        systhread_mutex_new(&slot.mutex, SYSTHREAD_MUTEX_NORMAL);
        systhread_cond_new(&slot.cond);
        slot.pool = pool;
    }
    return pool;
}

// Called with a task's own pool, which may be null; the shared pool is never stored in a task, so
// it outlives them.
void pool_free(Pool *pool)
{
    if (!pool)
        return;
    for (Slot &slot : pool->slots) {
        if (slot.thread) {
            // slot_main holds this mutex while its worker runs, so the lock waits for a running
            // worker to return before the thread is told to quit.
            systhread_mutex_lock(slot.mutex);
            slot.state = kQuit;
            systhread_cond_signal(slot.cond);
            systhread_mutex_unlock(slot.mutex);
            // The thread uses the slot's mutex and condition until it returns, so both may be
            // freed only after the join.
            systhread_join(slot.thread, nullptr);
        }
        systhread_cond_free(slot.cond);
        systhread_mutex_free(slot.mutex);
    }
    systhread_cond_free(pool->cond);
    systhread_mutex_free(pool->mutex);
    delete pool;
}

bool pool_is_busy(Pool *pool)
{
    systhread_mutex_lock(pool->mutex);
    bool busy = pool->running > 0;
    systhread_mutex_unlock(pool->mutex);
    return busy;
}

void run_worker(t_sysparallel_worker *worker)
{
    // Read once, so that a change of the switch during the work cannot leave a begin time without
    // its end time.
    bool bench = worker->task && worker->task->benchmark;
    if (bench)
        worker->begintime = systimer_gettime();
    if (worker->workerproc)
        worker->workerproc(worker);
    if (bench)
        worker->endtime = systimer_gettime();
}

// Called with the slot's mutex held. It broadcasts at each finish, not only the last, so waiters
// must test the count again.
void slot_finished(Slot *slot)
{
    Pool *pool = slot->pool;
    systhread_mutex_lock(pool->mutex);
    --pool->running;
    systhread_cond_broadcast(pool->cond);
    systhread_mutex_unlock(pool->mutex);
}

void *slot_main(void *arg)
{
    auto *slot = static_cast<Slot *>(arg);
    // The priority is looked at once, when the thread starts; a later change of the task's
    // priority does not reach threads already made.
    if (slot->priority & SYSPARALLEL_PRIORITY_MEDIUM)
        systhread_setpriority(systhread_self(), 15);
    systhread_mutex_lock(slot->mutex);
    for (;;) {
        // The state is tested before waiting, under the mutex, so a signal sent before a new
        // thread first sleeps is not lost.
        if (slot->state == kRun) {
            run_worker(slot->worker);
            slot->state = kIdle;
            slot_finished(slot);
        } else if (slot->state == kQuit) {
            break;
        } else {
            systhread_cond_wait(slot->cond, slot->mutex);
        }
    }
    systhread_mutex_unlock(slot->mutex);
    return nullptr;
}

// Gives the slot its worker; false when the slot is busy or its thread
// cannot be made, in which case the worker does not run.
bool slot_start(Slot *slot, t_sysparallel_worker *worker, long priority)
{
    systhread_mutex_lock(slot->mutex);
    bool started = false;
    if (slot->state == kIdle) {
        if (!slot->thread) {
            slot->priority = priority;
            if (systhread_create(slot_main, slot, 0, 0, 0, &slot->thread))
                slot->thread = nullptr;
        }
        if (slot->thread) {
            slot->worker = worker;
            slot->state = kRun;
            // The count goes up while the slot's mutex is still held. The thread cannot begin the
            // worker before that mutex is released, so slot_finished never lowers a count that was
            // not yet raised.
            systhread_mutex_lock(slot->pool->mutex);
            ++slot->pool->running;
            systhread_mutex_unlock(slot->pool->mutex);
            systhread_cond_signal(slot->cond);
            started = true;
        }
    }
    systhread_mutex_unlock(slot->mutex);
    return started;
}

void wait_for_slots(Pool *pool)
{
    systhread_mutex_lock(pool->mutex);
    while (pool->running > 0)
        systhread_cond_wait(pool->cond, pool->mutex);
    systhread_mutex_unlock(pool->mutex);
}

bool wants_own_pool(char priority)
{
    // Plain char may be signed: without the cast, a priority of -1 would widen to a huge number
    // instead of 255.
    unsigned p = static_cast<unsigned char>(priority);
    return p == SYSPARALLEL_PRIORITY_HIGH || p == SYSPARALLEL_PRIORITY_MEDIUM ||
           (p & (SYSPARALLEL_PRIORITY_OWN_POOL_A | SYSPARALLEL_PRIORITY_OWN_POOL_B));
}

Pool *pool_of(t_sysparallel_task *task)
{
    if (!wants_own_pool(task->priority))
        return g_shared_pool;
    // Made at the first execution that needs it, since the priority may be set after the task is
    // created. It is then kept until task_free, even if the priority drops. This relies on
    // object_alloc leaving ownpool null.
    if (!task->ownpool)
        task->ownpool = pool_new();
    return task->ownpool;
}

// Below 1 means one worker per processor. With 8 processors and a maximum of 4, 0 gives 4 and 3
// stays 3.
long clamp_count(long n, long maximum)
{
    if (n < 1)
        n = sysparallel_processorcount();
    return std::min(std::min(n, maximum), static_cast<long>(SYSPARALLEL_MAX_WORKERS));
}

double timer_now_if(bool on)
{
    return on ? systimer_gettime() : 0.0;
}

t_sysparallel_worker *worker_new(t_sysparallel_task *task, long id)
{
    auto *w = static_cast<t_sysparallel_worker *>(object_alloc(g_worker_class));
    if (!w)
        return nullptr;
    // Data and function are copied into each worker, so the setters below must update the workers
    // as well as the task.
    w->data = task->data;
    w->workerproc = task->workerproc;
    w->task = task;
    w->id = id;
    return w;
}

/* The task's free method: its pool's threads quit before its workers go. */
void task_free(t_sysparallel_task *task)
{
    pool_free(task->ownpool);
    if (!task->workers)
        return;
    // Entries past the created workers are null, also after a creation that stopped halfway.
    for (long i = 0; i < SYSPARALLEL_MAX_WORKERS; ++i)
        if (task->workers[i])
            object_free(task->workers[i]);
    sysmem_freeptr(task->workers);
}

t_class *make_class(const char *name, size_t size, size_t obex, method free_fn)
{
    t_class *c = class_new(name, nullptr, free_fn, static_cast<long>(size), nullptr, 0);
    if (c)
        class_obexoffset_set(c, static_cast<long>(obex));
    return c;
}

void add_offset_attr(t_class *c, const char *name, t_symbol *type, size_t offset, long flags = 0)
{
    class_addattr(c, attr_offset_new(name, type, flags, nullptr, nullptr, static_cast<long>(offset)));
}

/* Workers number themselves through their read-only "id"; the task's
   attributes are the switches a caller may set before executing. */
void make_classes_and_shared_pool()
{
    t_class *w = make_class("sysparallel_worker", sizeof(t_sysparallel_worker),
                            offsetof(t_sysparallel_worker, obex), nullptr);
    t_class *t = make_class("sysparallel_task", sizeof(t_sysparallel_task), offsetof(t_sysparallel_task, obex),
                            as_method(task_free));
    if (!w || !t) {
        // g_shared_pool stays null here, and call_once does not run this again, so every later
        // sysparallel_task_new returns null.
        error("couldn't make the parallel task classes");
        return;
    }
    add_offset_attr(w, "id", _sym_(long), offsetof(t_sysparallel_worker, id),
                    ATTR_SET_OPAQUE | ATTR_SET_OPAQUE_USER);
    add_offset_attr(t, "priority", _sym_(char), offsetof(t_sysparallel_task, priority));
    add_offset_attr(t, "benchmark", _sym_(char), offsetof(t_sysparallel_task, benchmark));
    add_offset_attr(t, "iteration", _sym_(long), offsetof(t_sysparallel_task, iteration));
    class_register(_sym_(nobox), w);
    class_register(_sym_(nobox), t);
    g_worker_class = w;
    g_task_class = t;
    g_shared_pool = pool_new();
}

} // namespace

long sysparallel_processorcount(void)
{
    unsigned n = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the number is unknown; 1 keeps clamp_count from
    // giving a count of 0.
    return n ? static_cast<long>(n) : 1;
}

t_sysparallel_task *sysparallel_task_new(void *data, t_sysparallel_worker_fn workerproc,
                                        long workercount)
{
    static std::once_flag once;
    std::call_once(once, make_classes_and_shared_pool);
    if (!workerproc || !g_shared_pool)
        return nullptr;
    auto *task = static_cast<t_sysparallel_task *>(object_alloc(g_task_class));
    if (!task)
        return nullptr;
    task->workers = reinterpret_cast<t_sysparallel_worker **>(
        sysmem_newptrclear(sizeof(t_sysparallel_worker *) * SYSPARALLEL_MAX_WORKERS));
    long count = clamp_count(workercount, SYSPARALLEL_MAX_WORKERS);
    task->data = data;
    task->workerproc = workerproc;
    task->workercount = count;
    task->maxworkercount = count;
    for (long i = 0; task->workers && i < count; ++i)
        if (!(task->workers[i] = worker_new(task, i)))
            break;
    // The loop stops at the first failure, so a last worker that exists proves that all before it
    // do. object_free then runs task_free on what was made.
    if (!task->workers || !task->workers[count - 1]) {
        object_free(task);
        return nullptr;
    }
    return task;
}

// Changes how many of the existing workers run and makes no new ones. For a task created with 4,
// asking for 10 gives 4 and -2 gives 2.
long sysparallel_task_workercount(t_sysparallel_task *task, long n)
{
    if (!task)
        return 0;
    task->workercount = clamp_count(std::labs(n), task->maxworkercount);
    return task->workercount;
}

long sysparallel_task_execute(t_sysparallel_task *task)
{
    if (!task)
        return -1;
    Pool *pool = pool_of(task);
    // A busy pool is refused, not waited for: a worker in a slot that executed a task on its own
    // pool would otherwise wait for itself.
    if (!pool || pool_is_busy(pool))
        return -1;
    // Kept in a local because a worker may change the task's count while running; the end of the
    // function puts this value back.
    long count = task->workercount;
    task->begintime = timer_now_if(task->benchmark);
    // With a count of 4, workers 0 to 2 go to slots 0 to 2 and worker 3 runs on the calling
    // thread. With a count of 1, no slot is used.
    for (long i = 0; i < count - 1; ++i)
        slot_start(&pool->slots[i], task->workers[i], task->priority);
    run_worker(task->workers[count - 1]);
    if (count >= 2)
        wait_for_slots(pool);
    task->endtime = timer_now_if(task->benchmark);
    task->workercount = count;
    return 0;
}

void sysparallel_task_data(t_sysparallel_task *task, void *data)
{
    if (!task)
        return;
    task->data = data;
    // Goes up to the maximum, not the current count, so workers left out now have the new data if
    // the count is raised later. All of them exist, or sysparallel_task_new would have returned
    // null.
    for (long i = 0; i < task->maxworkercount; ++i)
        task->workers[i]->data = data;
}

void sysparallel_task_handler(t_sysparallel_task *task, t_sysparallel_worker_fn workerproc)
{
    if (!task)
        return;
    task->workerproc = workerproc;
    for (long i = 0; i < task->maxworkercount; ++i)
        task->workers[i]->workerproc = workerproc;
}

void sysparallel_task_cancel(t_sysparallel_task *task)
{
    // Only raises a flag: no thread is stopped, and a worker ends when its function returns.
    if (task)
        task->cancel = 1;
}

void sysparallel_task_free(t_sysparallel_task *task)
{
    if (task)
        object_free(task);
}

// The times mean something only after an execution with benchmark on. Workers overlap, so the
// average may be close to the total: two workers of 2 and 4 average 3.
void sysparallel_task_benchprint(t_sysparallel_task *task)
{
    if (!task)
        return;
    post("SYSPARALLEL BENCH");
    post("PROCESSOR COUNT: %d", static_cast<int>(sysparallel_processorcount()));
    post("WORKER COUNT: %d", static_cast<int>(task->workercount));
    post("TOTAL TASK TIME:  %f", task->endtime - task->begintime);
    double sum = 0;
    for (long i = 0; i < task->workercount; ++i) {
        t_sysparallel_worker *w = task->workers[i];
        if (!w) {
            post("error trying to print worker[%d]", static_cast<int>(i));
            continue;
        }
        post("WORKER[%d] TIME:  %f", static_cast<int>(i), w->endtime - w->begintime);
        sum += w->endtime - w->begintime;
    }
    post("AVERAGE WORKER TIME: %f", task->workercount ? sum / task->workercount : 0.0);
}
