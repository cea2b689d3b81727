/*
 * Logical time.  Inside a poll or a run, code sees the time of the clock
 * being run.  Outside (a user action on the main thread, a worker) the time
 * is interpolated from the timer since the last poll began, and handed out
 * in steps of more than 2 ms, so that readings close together agree and the
 * time never goes back while the logical time does not.  This costs one
 * timer read and no lock.
 */
#include "clock_list.h"
#include "sched_settings.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/systhread.h"

namespace {

using vyl::sched::load_field;
using vyl::sched::store_field;

constexpr double k_interpolation_step = 2.0;

double interpolated(t_scheduler *s, t_scheduler *list)
{
    double v = vyl::sched::timer_now() - load_field(list->s_pollstart) + load_field(list->s_time);
    if (v > load_field(s->s_lastreported) + k_interpolation_step)
        store_field(s->s_lastreported, v);
    return load_field(s->s_lastreported);
}

} // namespace

void scheduler_gettime_nocache(t_scheduler *s, double *time)
{
    if (!time)
        return;
    t_scheduler *global = scheduler_getglobal();
    if (!s) {
        *time = global ? load_field(global->s_time) : vyl::sched::takeover_time();
        return;
    }
    t_scheduler *list = vyl::sched::effective(s);
    if (sched_isinpoll() || load_field(s->s_runbyhost)) {
        if (load_field(s->s_time) == 0.0 && global)
            store_field(s->s_time, load_field(global->s_time));
        *time = load_field(list->s_time);
        return;
    }
    *time = interpolated(s, list);
}

void scheduler_gettime(t_scheduler *s, double *time)
{
    if (!time)
        return;
    if (s && systhread_isaudiothread()) {
        *time = load_field(vyl::sched::effective(s)->s_audiotime);
        return;
    }
    scheduler_gettime_nocache(s, time);
}

void scheduler_settime(t_scheduler *s, double time)
{
    if (!s) {
        vyl::sched::set_takeover_time(time);
        s = scheduler_getglobal();
        if (!s)
            return;
    }
    store_field(s->s_time, time);
}

void scheduler_getaudioschedulertime(t_scheduler *s, double *time)
{
    if (!s || !time)
        return;
    *time = load_field(vyl::sched::effective(s)->s_audiotime);
    if (*time == 0.0)
        scheduler_gettime(s, time);
}

void scheduler_setaudioschedulertime(t_scheduler *s, double time)
{
    if (s)
        store_field(vyl::sched::effective(s)->s_audiotime, time);
}

/* Only the scheduler's own list moves: the clocks of a chained scheduler
   sit in the global list among other schedulers' clocks, and moving them
   would mean sorting that list again. */
void scheduler_shift(t_scheduler *s, double delta)
{
    if (!s)
        return;
    vyl::sched::ListLock lock(s);
    store_field(s->s_time, load_field(s->s_time) + delta);
    for (t_clock *c = s->s_head; c; c = c->c_next) {
        c->c_key += delta;
        c->c_time += delta;
    }
}
