/*
 * The poll of the global scheduler: the due clocks of the global list run
 * one per turn, at most the poll throttle of them, each with the logical
 * time set to its own time, or to the poll's time when it is late by the
 * slop or more.  Only one poll runs at a time: a poller that finds the
 * global timer critical busy skips.
 *
 * The main thread. Tests and command-line tools own the main thread and
 * call sched_poll(1), sched_dequeue and sysqelem_dequeue themselves, the
 * same entry points that the application's event pump calls; nothing here
 * depends on a window system.  Until the timer thread exists, due clocks
 * run when the main thread polls.
 */
#include <atomic>

#include "clock_list.h"
#include "sched_settings.h"
#include "vyl/critical.h"
#include "vyl/sched.h"
#include "vyl/systhread.h"

namespace {

using vyl::sched::load_field;

std::atomic<bool> s_in_poll{false};

/* The head clock of the global list when its key has come. */
t_clock *take_due_locked(t_scheduler *global, double now)
{
    t_clock *head = global->s_head;
    if (!head || head->c_key > now)
        return nullptr;
    bool late = now - head->c_key >= vyl::sched::slop();
    vyl::sched::set_running_time(global, late ? now : head->c_time);
    return vyl::sched::pop_head_locked(global);
}

t_clock *next_due(t_scheduler *global, double now)
{
    systhread_mutex_lock(global->s_mutex);
    t_clock *c = take_due_locked(global, now);
    systhread_mutex_unlock(global->s_mutex);
    return c;
}

void drop_pending(t_scheduler *global)
{
    systhread_mutex_lock(global->s_mutex);
    vyl::sched::clear_locked(global);
    systhread_mutex_unlock(global->s_mutex);
}

void run_turns(t_scheduler *global, double now)
{
    for (long turn = vyl::sched::poll_throttle(); turn > 0; --turn) {
        vyl::sched::set_running_time(global, now);
        t_clock *c = next_due(global, now);
        if (!c)
            break;
        clock_execute(c);
    }
}

} // namespace

void sched_takepoll(long from_main, double *now)
{
    t_scheduler *global = scheduler_getglobal();
    if (!global || !now)
        return;
    if (vyl::sched::stopped()) {
        drop_pending(global);
        return;
    }
    if (!from_main)
        systhread_timerstacksetup();
    if (critical_tryenter(global->s_critical) != 0)
        return;
    double t0 = *now;
    vyl::sched::set_running_time(global, t0);
    vyl::sched::store_field(global->s_pollstart, vyl::sched::timer_now());
    s_in_poll.store(true);
    run_turns(global, t0);
    vyl::sched::set_running_time(global, t0);
    s_in_poll.store(false);
    critical_exit(global->s_critical);
}

void sched_poll(long from_main)
{
    double now = vyl::sched::timer_now();
    sched_takepoll(from_main, &now);
}

long sched_isinpoll(void)
{
    if (scheduler_any_threads_possible())
        return systhread_istimerthread();
    return systhread_ismainthread() && s_in_poll.load() ? 1 : 0;
}
