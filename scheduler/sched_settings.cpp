/*
 * Settings and states of the scheduling layer: the poll throttle (40 turns
 * a poll), the slop (25 ms: a clock that falls due this much late runs at
 * the poll's time instead of its own), the timer interval (reported, never
 * below 1 ms), the stop state, and the symbols that start-up binds for
 * outside code.  Settings read and set by one call hand the old value out
 * and keep it when given -1.
 */
#include <algorithm>
#include <atomic>

#include "clock_list.h"
#include "itm_internal.h"
#include "sched_settings.h"
#include "timer_control.h"
#include "vyl/internal/post.h"
#include "vyl/qelem.h"
#include "vyl/sched.h"
#include "vyl/internal/symbol.h"
#include "vyl/sysqelem.h"
#include "vyl/systimer.h"
#include "vyl/internal/types.h"

namespace {

constexpr double k_min_interval_ms = 1.0;

std::atomic<t_atom_long> s_poll_throttle{40};
std::atomic<double> s_slop{25.0};
std::atomic<double> s_interval{0.0};
std::atomic<long> s_stopped{0};

void empty_global_list()
{
    t_scheduler *global = scheduler_getglobal();
    if (!global)
        return;
    vyl::sched::ListLock lock(global);
    vyl::sched::clear_locked(lock.list());
}

template <typename F>
void bind(const char *name, F *fn)
{
    gensym(name)->s_thing = reinterpret_cast<t_object *>(as_method(fn));
}

} // namespace

namespace vyl {
namespace sched {

double timer_now()
{
    return systimer_gettime();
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
    gensym("##_initialenable_##")->s_thing = reinterpret_cast<t_object *>(static_cast<intptr_t>(1));
    bind("sched_start", systimer_start);
    vyl::sched::publish_takeover();
    bind("sched_midipacket_scheduler", sched_midipacket_dispatch);
    bind("sched_disablequeue", sched_disablequeue);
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

void systimer_setinterval(double ms)
{
    s_interval.store(std::max(k_min_interval_ms, ms));
}

double systimer_getinterval(void)
{
    return s_interval.load();
}

/* The alert goes to the error log: the application shows errors. */
void sched_stop(void)
{
    if (s_stopped.fetch_add(1) != 0)
        return;
    empty_global_list();
    error("Choose Resume to restart the scheduler.");
    vyl::itm::notify_global(gensym("schedsuspended"));
}

void sched_restart(void)
{
    s_stopped.store(0);
    vyl::itm::notify_global(gensym("schedresumed"));
}

long sched_isstopped(void)
{
    return vyl::sched::stopped() ? 1 : 0;
}
