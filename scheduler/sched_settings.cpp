/*
 * Settings and states of the scheduling layer: the poll throttle (40 turns
 * a poll), the slop (25 ms: a clock that falls due this much late runs at
 * the poll's time instead of its own), the stop state, and the takeover
 * record, whose time serves clocks that have no scheduler.  Settings read
 * and set by one call hand the old value out and keep it when given -1.
 *
 * The takeover record is made here but not yet published under
 * "__takeover": its two engine entry points belong with the timer thread,
 * and an engine must not find the record before they exist.
 */
#include <atomic>

#include "clock_list.h"
#include "sched_settings.h"
#include "vyl/qelem.h"
#include "vyl/sched.h"
#include "vyl/symbol.h"
#include "vyl/sysqelem.h"
#include "vyl/systimer.h"

namespace {

constexpr double k_samples_per_ms = 44.1;

std::atomic<t_atom_long> s_poll_throttle{40};
std::atomic<double> s_slop{25.0};
std::atomic<long> s_stopped{0};
double s_spare_time = 0.0;

t_sched_takeover make_takeover()
{
    t_sched_takeover record{};
    record.t_samplesperms = k_samples_per_ms;
    record.t_mspersample = 1.0 / k_samples_per_ms;
    record.t_samplesperms2 = k_samples_per_ms;
    record.t_mspersample2 = 1.0 / k_samples_per_ms;
    record.t_sparetime = &s_spare_time;
    return record;
}

t_sched_takeover s_takeover = make_takeover();

void empty_global_list()
{
    t_scheduler *global = scheduler_getglobal();
    if (!global)
        return;
    vyl::sched::ListLock lock(global);
    vyl::sched::clear_locked(lock.list());
}

} // namespace

namespace vyl {
namespace sched {

double timer_now()
{
    return systimer_gettime();
}

double takeover_time()
{
    return load_field(s_takeover.t_time);
}

void set_takeover_time(double time)
{
    store_field(s_takeover.t_time, time);
}

bool stopped()
{
    return s_stopped.load() != 0;
}

long poll_throttle()
{
    return static_cast<long>(s_poll_throttle.load());
}

double slop()
{
    return s_slop.load();
}

} // namespace sched
} // namespace vyl

void sched_init(void)
{
    gensym("sched_disablequeue")->s_thing = reinterpret_cast<t_object *>(as_method(sched_disablequeue));
    sysqelem_initclass();
}

void sched_setpollthrottle(t_atom_long n, t_atom_long *old)
{
    vyl::sched::exchange_setting(s_poll_throttle, n, old);
}

t_atom_long sched_getpollthrottle(void)
{
    return s_poll_throttle.load();
}

void sched_setslop(double *old, double ms)
{
    vyl::sched::exchange_setting(s_slop, ms, old);
}

double sched_getslop(void)
{
    return s_slop.load();
}

/* The alert and the timeline's "schedsuspended" belong with the
   application and the timelines; stopping here drops the pending clocks. */
void sched_stop(void)
{
    if (s_stopped.fetch_add(1) == 0)
        empty_global_list();
}

void sched_restart(void)
{
    s_stopped.store(0);
}

/* No timer thread waits yet; the main thread polls when its pump asks. */
void systimer_signal(void)
{
}
