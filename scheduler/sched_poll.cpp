/*
 * The poll of the global scheduler: turn by turn, at most the poll
 * throttle of them, one waiting MIDI packet and one due clock of the
 * global list are taken and run, the clock with the logical time set to
 * its own time, or to the poll's time when it is late by the slop or more.
 * Only one poll runs at a time: a poller that finds the global timer
 * critical busy skips.
 *
 * The main thread. Tests and command-line tools own the main thread and
 * call sched_poll(1), sched_dequeue and sysqelem_dequeue themselves, the
 * same entry points that the application's event pump calls when the poll
 * trigger asks it to; nothing here depends on a window system.
 */
#include <atomic>

#include "clock_list.h"
#include "sched_settings.h"
#include "timer_control.h"
#include "vyl/internal/critical.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/sysmidi.h"
#include "vyl/internal/systhread.h"

namespace {

using vyl::sched::load_field;

constexpr double k_stale_packet_ms = 1000.0;

std::atomic<bool> s_in_poll{false};
std::atomic<t_sched_triggerpoll> s_trigger{nullptr};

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

bool any_pending(t_scheduler *global)
{
    systhread_mutex_lock(global->s_mutex);
    bool pending = global->s_head != nullptr;
    systhread_mutex_unlock(global->s_mutex);
    return pending;
}

void drop_pending(t_scheduler *global)
{
    systhread_mutex_lock(global->s_mutex);
    vyl::sched::clear_locked(global);
    systhread_mutex_unlock(global->s_mutex);
}

/* One waiting packet, dispatched at its stamp (or at t0 when it is stale);
   false when none was taken. */
bool run_packet(t_scheduler *global, double t0)
{
    t_sysmidi_packetheader header;
    t_sysmidi_packetdata data;
    if (sysmidi_rcvpacket(&header, &data) != 0)
        return false;
    double stamp = header.h_time < t0 - k_stale_packet_ms ? t0 : header.h_time;
    unsigned char *bytes = data.d_block ? data.d_block : data.d_bytes;
    sched_midipacket_dispatch(header.h_port, bytes, static_cast<long>(header.h_length), global, stamp, 1);
    if (data.d_block)
        sysmem_freeptr(data.d_block);
    vyl::sched::set_running_time(global, t0);
    return true;
}

void run_turns(t_scheduler *global, double t0)
{
    bool midi = sysmidi_usingdriver() != 0;
    for (long turn = vyl::sched::poll_throttle(); turn > 0; --turn) {
        vyl::sched::set_running_time(global, t0);
        bool packet = midi && run_packet(global, t0);
        t_clock *c = next_due(global, t0);
        if (c)
            clock_execute(c);
        else if (!packet)
            break;
    }
}

} // namespace

namespace vyl {
namespace sched {

bool poll_global(long from_main, double now)
{
    t_scheduler *global = scheduler_getglobal();
    if (!global)
        return false;
    if (stopped()) {
        drop_pending(global);
        return true;
    }
    if (!from_main)
        systhread_timerstacksetup();
    if (critical_tryenter(global->s_critical) != 0)
        return false;
    set_running_time(global, now);
    store_field(global->s_pollstart, timer_now());
    s_in_poll.store(true);
    run_turns(global, now);
    set_running_time(global, now);
    s_in_poll.store(false);
    if (from_main && any_pending(global))
        systimer_signal();
    critical_exit(global->s_critical);
    return true;
}

} // namespace sched
} // namespace vyl

void sched_takepoll(long from_main, double *now)
{
    if (now)
        vyl::sched::poll_global(from_main, *now);
}

/* The timer's reading at the moment of the poll: the main thread answers a
   trigger a little after the timer thread saw the clock fall due. */
void sched_poll(long from_main)
{
    vyl::sched::poll_global(from_main, vyl::sched::timer_now());
}

long sched_isinpoll(void)
{
    if (scheduler_any_threads_possible())
        return systhread_istimerthread();
    return systhread_ismainthread() && s_in_poll.load() ? 1 : 0;
}

/* A scheduler thread: the timer thread, or an engine's thread that polled. */
long isr(void)
{
    return systhread_istimerthread();
}

void sched_set_triggerschedpollmethod(t_sched_triggerpoll fn)
{
    s_trigger.store(fn);
}

void sched_triggerschedpoll(void)
{
    if (t_sched_triggerpoll fn = s_trigger.load())
        fn();
}
