/*
 * The scheduled-call queue: records of the bare class "schedule_queue"
 * through which one producing thread hands pointer-sized items to a
 * function that runs where the record's clock runs (timer or main thread).
 * The items travel in a lock-free queue, so the producer never waits.
 */
#include <mutex>

#include "stored_call.h"
#include "vyl/internal/class.h"
#include "vyl/lockfreequeue.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/schedule.h"
#include "vyl/internal/types.h"

namespace {

constexpr long k_capacity = 32;
constexpr unsigned long k_refused = 0xFFFFFFFFUL;

t_class *s_class = nullptr;
std::once_flag s_class_made;

/* At most one queue's worth per run, so a producer that keeps pushing
   cannot hold the clock's thread. */
void run_items(t_schedule_queue *q)
{
    void *item = nullptr;
    for (long n = 0; n < k_capacity && lockfreequeue_pop(q->q_queue, &item) == LOCKFREEQUEUE_OK; ++n)
        vyl::sched::call_stored<void>(q->q_fn, q->q_object, item);
}

void release_parts(t_schedule_queue *q)
{
    if (q->q_clock)
        object_free(q->q_clock);
    q->q_clock = nullptr;
    if (q->q_queue) {
        if (q->q_fn)
            run_items(q);
        lockfreequeue_free(q->q_queue);
    }
    q->q_queue = nullptr;
}

void make_class()
{
    s_class = class_new("schedule_queue", nullptr, as_method(release_parts), sizeof(t_schedule_queue), nullptr, 0);
    if (s_class)
        s_class->c_tiny = 1;
}

} // namespace

t_schedule_queue *schedule_queue_new(void *object, method fn)
{
    if (!fn) {
        error("schedule_queue_new: no function to call");
        return nullptr;
    }
    std::call_once(s_class_made, make_class);
    auto *q = static_cast<t_schedule_queue *>(object_alloc(s_class));
    if (!q)
        return nullptr;
    q->q_object = static_cast<t_object *>(object);
    q->q_fn = fn;
    q->q_queue = lockfreequeue_new(k_capacity, static_cast<long>(sizeof(void *)));
    q->q_clock = clock_new(q, as_method(run_items));
    if (!q->q_queue || !q->q_clock) {
        object_free(q);
        return nullptr;
    }
    return q;
}

unsigned long schedule_queue(t_schedule_queue *q, void *item)
{
    if (!q || !q->q_queue)
        return k_refused;
    if (lockfreequeue_push(q->q_queue, &item) != LOCKFREEQUEUE_OK)
        return k_refused;
    clock_delay(q->q_clock, 0);
    return 0;
}

void schedule_queue_free(t_schedule_queue *q)
{
    if (q)
        object_free(q);
}
