/*
 * Background tasks: four worker threads take requests in order from one
 * queue, run the task, mark the request done, run its completion and free
 * it.  One mutex guards the queued and running lists; the functions run
 * without it.  Workers poll every 5 ms rather than wait on a condition.
 */
#include "vyl/internal/backgroundtask.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/post.h"
#include "vyl/internal/systhread.h"
#include "call_atoms.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

// Runs functions away from the caller's thread. A request enters queued, moves to running when a
// worker takes it, and is removed and freed once its completion has returned. Being in neither
// list therefore means that a request is over, and cancel and join poll for just that. Method
// calls take the same path, as requests whose args is a MethodCall. The first request starts the
// workers, and after backgroundtask_terminate new requests are refused for good.
static_assert(offsetof(t_backgroundtask, owner) == 3 * sizeof(long), "owner follows three words");
// With 8-byte longs and pointers, owner sits at offset 24 and the record takes 56 bytes; an added
// field stops the build.
static_assert(sizeof(t_backgroundtask) == 7 * sizeof(void *), "seven word-sized fields");

namespace {

constexpr long kPollMs = 5;

// The record behind backgroundtask_execute_method: copies of both messages.
struct MethodCall {
    // The record owns argv and cbargv, while the objects and symbols are only referred to.
    t_object *object;
    t_symbol *selector;
    long argc;
    t_atom *argv;
    t_object *cbobject;
    t_symbol *cbselector;
    long cbargc;
    t_atom *cbargv;
};

struct State {
    t_systhread_mutex mutex = nullptr;
    std::deque<t_backgroundtask *> queued;
    std::vector<t_backgroundtask *> running;
    t_systhread workers[BACKGROUNDTASK_WORKER_COUNT] = {};
    // Set once the mutex exists and the workers have been started. Functions that find it false
    // return early, as there may be no mutex to lock.
    std::atomic<bool> initialised{false};
    std::atomic<bool> exiting{false};
};

// Never destroyed: workers may still be polling while static objects are
// torn down at exit when no one called backgroundtask_terminate.
State &g_state = *new State;

void method_task(t_object *, void *args, t_backgroundtask *);
void method_completion(t_object *, void *args, t_backgroundtask *);

bool is_method_call(const t_backgroundtask *r)
{
    // The task pointer is the only mark of a method call, so a request with method_task must carry
    // a MethodCall in args.
    return r->task == method_task;
}

void free_method_call(MethodCall *call)
{
    sysmem_freeptr(call->argv);
    sysmem_freeptr(call->cbargv);
    sysmem_freeptr(call);
}

void free_request(t_backgroundtask *r)
{
    // The args of a plain request stay with the caller and are not freed here.
    if (is_method_call(r))
        free_method_call(static_cast<MethodCall *>(r->args));
    sysmem_freeptr(r);
}

t_backgroundtask *take_next_request()
{
    systhread_mutex_lock(g_state.mutex);
    t_backgroundtask *r = nullptr;
    if (!g_state.queued.empty()) {
        r = g_state.queued.front();
        // Both lists change under one lock, so a live request is never seen in neither of them,
        // which would pass for finished.
        g_state.queued.pop_front();
        r->state = BACKGROUNDTASK_RUNNING;
        g_state.running.push_back(r);
    }
    systhread_mutex_unlock(g_state.mutex);
    return r;
}

void retire_request(t_backgroundtask *r)
{
    systhread_mutex_lock(g_state.mutex);
    auto &running = g_state.running;
    // The request leaves the list before it is freed, so names_object, which reads listed requests
    // under the mutex, cannot meet a freed one.
    running.erase(std::remove(running.begin(), running.end(), r), running.end());
    systhread_mutex_unlock(g_state.mutex);
    free_request(r);
}

/* Task and completion run in a background context naming the owner, so code
   inside them that asks what event it serves finds the request's object. */
void run_request(t_backgroundtask *r)
{
    eventcontext_begin(EVENTCONTEXT_CLASS_BACKGROUND, 0, 0, r->owner);
    if (r->task)
        r->task(r->owner, r->args, r);
    // Set before the completion runs, so that the completion already finds the request done.
    r->state = BACKGROUNDTASK_DONE;
    if (r->completion)
        r->completion(r->owner, r->args, r);
    eventcontext_end();
    retire_request(r);
}

void *worker_main(void *)
{
    systhread_set_name("backgroundtask");
    // exiting is looked at only between requests, so a task that has begun also gets its
    // completion.
    while (!g_state.exiting.load()) {
        if (t_backgroundtask *r = take_next_request())
            run_request(r);
        else
            systhread_sleep(kPollMs);
    }
    return nullptr;
}

void start_workers()
{
    // The mutex must exist before the first worker does, as workers lock it at once.
    systhread_mutex_new(&g_state.mutex, SYSTHREAD_MUTEX_NORMAL);
    for (auto &worker : g_state.workers) {
        long err = systhread_create(worker_main, nullptr, 0, 0, 0, &worker);
        if (err) {
            // A null handle tells backgroundtask_terminate that there is no thread to join; the
            // workers that did start still serve the queue.
            worker = nullptr;
            error("backgroundtask thread could not be created: %d", static_cast<int>(err));
        }
    }
    g_state.initialised.store(true);
}

// Requests are made from one thread at a time in practice; the once-flag
// still keeps a race of first requests from starting two sets of workers.
void ensure_started()
{
    // The flag holds for the whole process, so termination is not followed by a second start;
    // exiting stays true and requests are turned away.
    static std::once_flag once;
    std::call_once(once, start_workers);
}

enum class Where { Nowhere, Queued, Running };

// Compares pointers without following them. The caller must hold the mutex.
Where locate(t_backgroundtask *r)
{
    if (std::find(g_state.queued.begin(), g_state.queued.end(), r) != g_state.queued.end())
        return Where::Queued;
    if (std::find(g_state.running.begin(), g_state.running.end(), r) != g_state.running.end())
        return Where::Running;
    return Where::Nowhere;
}

Where locked_locate(t_backgroundtask *r)
{
    systhread_mutex_lock(g_state.mutex);
    Where w = locate(r);
    systhread_mutex_unlock(g_state.mutex);
    return w;
}

// Must not be called from the request's own task or completion: the request stays in running until
// both have returned, so the wait would not end.
void wait_until_gone(t_backgroundtask *r)
{
    while (locked_locate(r) != Where::Nowhere)
        systhread_sleep(kPollMs);
}

bool names_object(const t_backgroundtask *r, t_object *obj)
{
    if (r->owner == obj)
        return true;
    // Method calls are queued with a null owner, so their target and callback objects have to be
    // looked up in args.
    if (!is_method_call(r))
        return false;
    auto *call = static_cast<const MethodCall *>(r->args);
    return call->object == obj || call->cbobject == obj;
}

std::vector<t_backgroundtask *> requests_of(t_object *obj)
{
    std::vector<t_backgroundtask *> found;
    systhread_mutex_lock(g_state.mutex);
    for (t_backgroundtask *r : g_state.queued)
        if (names_object(r, obj))
            found.push_back(r);
    for (t_backgroundtask *r : g_state.running)
        if (names_object(r, obj))
            found.push_back(r);
    systhread_mutex_unlock(g_state.mutex);
    return found;
}

// The requests are listed first, under the mutex, and then handled one by
// one without it, as cancel and join take the mutex themselves.
long for_each_request_of(t_object *obj, long (*handle)(t_backgroundtask *))
{
    if (!g_state.initialised.load())
        return 0;
    // A request may finish between the listing and this call. The handler then finds it in neither
    // list, and its result is dropped.
    for (t_backgroundtask *r : requests_of(obj))
        handle(r);
    return 0;
}

MethodCall *new_method_call(t_object *obj, t_symbol *sel, long argc, t_atom *argv,
                            t_object *cbobj, t_symbol *cbsel, long cbargc, t_atom *cbargv)
{
    auto *call = reinterpret_cast<MethodCall *>(sysmem_newptrclear(sizeof(MethodCall)));
    if (!call)
        return nullptr;
    t_atom *args = nullptr, *cbargs = nullptr;
    if (!vyl::sched::copy_call_atoms(argc, argv, &args) || !vyl::sched::copy_call_atoms(cbargc, cbargv, &cbargs)) {
        // When only the second copy fails, the first has already been made and is released here.
        vyl::sched::free_call_atoms(&args);
        sysmem_freeptr(call);
        return nullptr;
    }
    *call = MethodCall{obj, sel, args ? argc : 0, args, cbobj, cbsel, cbargs ? cbargc : 0, cbargs};
    return call;
}

void method_task(t_object *, void *args, t_backgroundtask *)
{
    auto *call = static_cast<MethodCall *>(args);
    if (call->object && call->selector)
        object_method_typed(call->object, call->selector, call->argc, call->argv, nullptr);
}

void method_completion(t_object *, void *args, t_backgroundtask *)
{
    auto *call = static_cast<MethodCall *>(args);
    // Without a callback object or selector nothing is sent, so a method call may do without a
    // completion message.
    if (call->cbobject && call->cbselector)
        object_method_typed(call->cbobject, call->cbselector, call->cbargc, call->cbargv, nullptr);
}

} // namespace

long backgroundtask_execute(t_object *owner, void *args, t_backgroundtask_fn task,
                            t_backgroundtask_fn completion, t_backgroundtask **request, long flags)
{
    if (g_state.exiting.load())
        return -1;
    ensure_started();
    auto *r = reinterpret_cast<t_backgroundtask *>(sysmem_newptrclear(sizeof(t_backgroundtask)));
    if (!r)
        return -1;
    *r = t_backgroundtask{flags, BACKGROUNDTASK_QUEUED, 0, owner, args, task, completion};
    // Stored before queueing, because once pushed the request may be run and freed at any moment.
    // For the same reason the caller should not read through this pointer afterwards, only pass it
    // to cancel or join.
    if (request)
        *request = r;
    systhread_mutex_lock(g_state.mutex);
    g_state.queued.push_back(r);
    systhread_mutex_unlock(g_state.mutex);
    return 0;
}

long backgroundtask_execute_method(t_object *obj, t_symbol *sel, long argc, t_atom *argv,
                                   t_object *cbobj, t_symbol *cbsel, long cbargc, t_atom *cbargv,
                                   t_backgroundtask **request, long flags)
{
    if (g_state.exiting.load())
        return -1;
    MethodCall *call = new_method_call(obj, sel, argc, argv, cbobj, cbsel, cbargc, cbargv);
    if (!call)
        return -1;
    long err = backgroundtask_execute(nullptr, call, method_task, method_completion, request, flags);
    // On success the request owns call and free_request releases it; on failure no request exists
    // to do so.
    if (err)
        free_method_call(call);
    return err;
}

// Returns 0 when the request was removed before it began, so neither of its functions runs, and 1
// when it had started or was already gone. A running request is not interrupted, only waited for.
long backgroundtask_cancel(t_backgroundtask *request)
{
    if (!g_state.initialised.load() || !request)
        return 0;
    systhread_mutex_lock(g_state.mutex);
    Where w = locate(request);
    if (w == Where::Queued) {
        auto &queued = g_state.queued;
        queued.erase(std::find(queued.begin(), queued.end(), request));
    }
    systhread_mutex_unlock(g_state.mutex);
    if (w == Where::Queued) {
        // Freeing needs no mutex: the request was erased under it, so no worker can take it any
        // more.
        free_request(request);
        return 0;
    }
    if (w == Where::Running)
        wait_until_gone(request);
    return 1;
}

long backgroundtask_join(t_backgroundtask *request)
{
    if (!g_state.initialised.load() || !request)
        return 0;
    // -1 covers a request that has already finished as well as one never made, since both are in
    // neither list.
    if (locked_locate(request) == Where::Nowhere)
        return -1;
    wait_until_gone(request);
    return 0;
}

long backgroundtask_purge_object(t_object *obj)
{
    return for_each_request_of(obj, backgroundtask_cancel);
}

long backgroundtask_join_object(t_object *obj)
{
    return for_each_request_of(obj, backgroundtask_join);
}

void backgroundtask_terminate(void)
{
    if (!g_state.initialised.load())
        return;
    // The workers are told to stop and joined first, as they use the queue and the mutex. Each one
    // finishes the request it is running, so a long task delays this call.
    g_state.exiting.store(true);
    for (auto &worker : g_state.workers) {
        if (worker)
            systhread_join(worker, nullptr);
        worker = nullptr;
    }
    systhread_mutex_lock(g_state.mutex);
    // Neither the task nor the completion of these requests runs, so a caller relying on its
    // completion for cleaning up gets no call.
    for (t_backgroundtask *r : g_state.queued)
        free_request(r); // never started: nothing will run them now
    g_state.queued.clear();
    systhread_mutex_unlock(g_state.mutex);
    systhread_mutex_free(g_state.mutex);
    g_state.mutex = nullptr;
    g_state.initialised.store(false);
}
