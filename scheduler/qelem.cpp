/*
 * Queue elements and the main queue: a singly linked list with a tail slot
 * for O(1) appends, guarded by one process-wide mutex that is never held
 * while an element's function runs.  A pass takes at most the queue
 * throttle of the elements waiting when it starts (elements set during the
 * pass count against the same budget), marks each unset before its
 * function runs, so the function may set it again, and asks for another
 * pass when work is left.
 */
#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>

#include "queue_service.h"
#include "stored_call.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/systhread.h"
#include "vyl/internal/types.h"

namespace {

struct MainQueue {
    t_systhread_mutex mutex = nullptr;
    t_qelem *head = nullptr;
    t_qelem **tail = &head;
    t_atom_long count = 0;
};

MainQueue s_queue;
std::once_flag s_bound;

void bind_setowner()
{
    gensym("qelem_setowner")->s_thing = reinterpret_cast<t_object *>(as_method(qelem_setowner));
}

void append_locked(t_qelem *q)
{
    q->q_next = nullptr;
    *s_queue.tail = q;
    s_queue.tail = &q->q_next;
    q->q_set = 1;
    ++s_queue.count;
}

void prepend_locked(t_qelem *q)
{
    q->q_next = s_queue.head;
    if (!s_queue.head)
        s_queue.tail = &q->q_next;
    s_queue.head = q;
    q->q_set = 1;
    ++s_queue.count;
}

/* The link that points at q's place in the queue. */
void unlink_at_locked(t_qelem **link)
{
    t_qelem *q = *link;
    *link = q->q_next;
    if (s_queue.tail == &q->q_next)
        s_queue.tail = link;
    q->q_next = nullptr;
    q->q_set = 0;
    --s_queue.count;
}

void unlink_locked(t_qelem *q)
{
    for (t_qelem **link = &s_queue.head; *link; link = &(*link)->q_next) {
        if (*link == q) {
            unlink_at_locked(link);
            return;
        }
    }
}

/* Appends or puts at the front; a pass is asked for when the queue was
   empty, after the lock is let go. */
void enqueue(t_qelem *q, bool front)
{
    if (!q)
        return;
    bool was_empty;
    {
        vyl::SysMutexLock lock(&s_queue.mutex, SYSTHREAD_MUTEX_NORMAL);
        was_empty = s_queue.head == nullptr;
        if (front) {
            if (q->q_set)
                unlink_locked(q);
            prepend_locked(q);
        } else if (!q->q_set) {
            append_locked(q);
        }
    }
    if (was_empty)
        sched_triggerscheddequeue();
}

t_atom_long budget_locked()
{
    t_atom_long throttle = vyl::sched::queue_throttle();
    return throttle <= 0 ? 0 : std::min(s_queue.count, throttle);
}

/* Runs elements until the queue is empty (true) or the budget is spent. */
bool serve_locked(t_atom_long budget)
{
    while (s_queue.head) {
        if (budget-- <= 0)
            return false;
        t_qelem *q = s_queue.head;
        unlink_at_locked(&s_queue.head);
        void *arg = q->q_arg;
        method fn = q->q_fn;
        systhread_mutex_unlock(s_queue.mutex);
        {
            vyl::EventScope context(EVENTCONTEXT_CLASS_QUEUE, EVENTCONTEXT_VARIANT_NONE, 0, arg);
            vyl::sched::call_stored<void>(fn, arg);
        }
        systhread_mutex_lock(s_queue.mutex);
    }
    return true;
}

} // namespace

t_qelem *qelem_new(void *arg, method fn)
{
    std::call_once(s_bound, bind_setowner);
    auto *q = reinterpret_cast<t_qelem *>(sysmem_newptrclear(sizeof(t_qelem)));
    if (!q)
        return nullptr;
    q->q_arg = arg;
    q->q_fn = fn;
    return q;
}

void qelem_set(t_qelem *q)
{
    enqueue(q, false);
}

void qelem_front(t_qelem *q)
{
    enqueue(q, true);
}

void qelem_unset(t_qelem *q)
{
    if (!q)
        return;
    vyl::SysMutexLock lock(&s_queue.mutex, SYSTHREAD_MUTEX_NORMAL);
    if (q->q_set)
        unlink_locked(q);
}

void qelem_free(t_qelem *q)
{
    if (!q)
        return;
    qelem_unset(q);
    sysmem_freeptr(q);
}

void qelem_setowner(t_qelem *q, t_object *owner)
{
    if (!q)
        return;
    {
        vyl::SysMutexLock lock(&s_queue.mutex, SYSTHREAD_MUTEX_NORMAL);
        q->q_owner = owner;
    }
    if (owner)
        object_obex_needsqueuepurge_set(owner, 1);
}

void qelem_idleset(t_qelem *q)
{
    qelem_set(q);
}

void qelem_idlefront(t_qelem *q)
{
    qelem_front(q);
}

void qelem_idleunset(t_qelem *q)
{
    qelem_unset(q);
}

void qelem_idlefree(t_qelem *q)
{
    qelem_free(q);
}

void sched_dequeue(void)
{
    if (vyl::sched::queue_disabled()) {
        sched_triggerscheddequeue();
        return;
    }
    vyl::sched::next_serial();
    if (vyl::sched::should_stop())
        sched_stop();
    vyl::sched::set_in_service(true);
    bool emptied;
    {
        vyl::SysMutexLock lock(&s_queue.mutex, SYSTHREAD_MUTEX_NORMAL);
        emptied = serve_locked(budget_locked());
    }
    vyl::sched::set_in_service(false);
    if (!emptied)
        sched_triggerscheddequeue();
}

long sched_idledequeue(void)
{
    vyl::SysMutexLock lock(&s_queue.mutex, SYSTHREAD_MUTEX_NORMAL);
    return budget_locked() < 10 ? 1 : 0;
}

/* The main queue's elements in the order they will run, for a developer.
   Posting sets the console's own element, so the lines are posted once the
   queue is let go. */
void sched_printqueue(void)
{
    std::vector<std::string> lines;
    {
        vyl::SysMutexLock lock(&s_queue.mutex, SYSTHREAD_MUTEX_NORMAL);
        char line[128];
        for (t_qelem *q = s_queue.head; q; q = q->q_next) {
            std::snprintf(line, sizeof line, "qelem %p: arg %p owner %p", static_cast<void *>(q), q->q_arg,
                          static_cast<void *>(q->q_owner));
            lines.emplace_back(line);
        }
    }
    for (const std::string &line : lines)
        post("%s", line.c_str());
    post("%zu elements queued", lines.size());
}

namespace vyl {
namespace sched {

std::vector<t_qelem *> take_owned(t_object *owner)
{
    std::vector<t_qelem *> taken;
    vyl::SysMutexLock lock(&s_queue.mutex, SYSTHREAD_MUTEX_NORMAL);
    t_qelem **link = &s_queue.head;
    while (*link) {
        t_qelem *q = *link;
        if (q->q_owner == owner) {
            unlink_at_locked(link);
            taken.push_back(q);
        } else {
            link = &q->q_next;
        }
    }
    return taken;
}

} // namespace sched
} // namespace vyl
