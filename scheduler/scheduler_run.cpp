/*
 * Driving an unchained scheduler (a host calls scheduler_run with its own
 * time), and the purge of an object's clocks when the object is freed.
 *
 * A run holds the scheduler's timer critical throughout and its clock mutex
 * only while a clock is taken off the list, so a clock function may set
 * clocks, itself included.  A busy critical means another thread is running
 * or excluding the scheduler: the run returns and the clocks wait.
 */
#include "clock_list.h"
#include "sched_settings.h"
#include "vyl/internal/critical.h"
#include "vyl/internal/systhread.h"

namespace {

using vyl::sched::load_field;

/* The head clock when its time (not its key) has come. */
t_clock *take_due_locked(t_scheduler *s, double until)
{
    t_clock *head = s->s_head;
    if (!head || head->c_time > until)
        return nullptr;
    double slop = vyl::sched::slop();
    double late_by = load_field(s->s_time) - head->c_key;
    vyl::sched::set_running_time(s, late_by >= slop ? until : head->c_time);
    return vyl::sched::pop_head_locked(s);
}

void run_due_clocks(t_scheduler *s, double until, bool locked)
{
    if (!locked)
        systhread_mutex_lock(s->s_mutex);
    for (long turn = vyl::sched::poll_throttle(); turn > 0; --turn) {
        t_clock *c = take_due_locked(s, until);
        if (!c)
            break;
        if (!locked)
            systhread_mutex_unlock(s->s_mutex);
        clock_execute(c);
        if (!locked)
            systhread_mutex_lock(s->s_mutex);
    }
    if (!locked)
        systhread_mutex_unlock(s->s_mutex);
}

} // namespace

void scheduler_run_flags(t_scheduler *s, long flags, double until)
{
    if (!s)
        return;
    bool locked = (flags & SCHEDULER_RUN_LOCKED) != 0;
    double audio_time = load_field(s->s_audiotime);
    vyl::sched::store_field(s->s_pollstart, vyl::sched::timer_now());
    if (vyl::sched::stopped()) {
        vyl::sched::ListLock lock(s);
        vyl::sched::clear_locked(lock.list());
        return;
    }
    if (!(flags & SCHEDULER_RUN_KNOWNTHREAD))
        systhread_timerstacksetup();
    if (!locked && critical_tryenter(s->s_critical) != 0)
        return;
    t_scheduler *previous = scheduler_set(s);
    run_due_clocks(s, until, locked);
    vyl::sched::store_field(s->s_time, until);
    if (systhread_isaudiothread())
        vyl::sched::store_field(s->s_audiotime, audio_time);
    if (!locked)
        critical_exit(s->s_critical);
    scheduler_set(previous);
}

void scheduler_run(t_scheduler *s, double until)
{
    scheduler_run_flags(s, 0, until);
}

/* Every clock of the owner in the list that serves s goes, whichever
   scheduler it was made on: once the owner is freed none of them may run. */
void scheduler_purgeclocks(t_scheduler *s, t_object *owner)
{
    if (!s || !owner)
        return;
    vyl::sched::ListLock lock(s);
    vyl::sched::unset_if_locked(lock.list(), [owner](t_clock *c) { return c->c_purgeowner == owner; });
}
