/*
 * The timer thread: it sleeps until the head clock of the global list
 * falls due (at most 5 s, or until MIDI input waits) and then polls itself
 * in overdrive, or asks the main thread to poll through the poll trigger.
 * It waits on its condition with the global clock mutex, so a clock that
 * becomes the new head (inserted under that mutex, then signalled) is
 * never missed between the thread's look at the list and its wait.
 */
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "atomic_field.h"
#include "timer_control.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/sched.h"
#include "vyl/scheduler.h"
#include "vyl/internal/sysmidi.h"
#include "vyl/internal/systimer.h"
#include "vyl/internal/types.h"
#include "vyl/internal/systhread.h"

namespace {

constexpr double k_longest_wait_ms = 5000.0;
constexpr double k_retrigger_wait_ms = 1.0;

std::mutex s_control;            // serialises start and stop
std::atomic<t_systhread_cond> s_cond{nullptr};
t_systhread s_thread = nullptr;
std::atomic<bool> s_acquired{false};
bool s_exit = false;             // guarded by the global clock mutex

/* The condition lives as long as the process: systimer_signal may run on
   any thread at any moment, also while the thread stops. */
t_systhread_cond timer_condition()
{
    t_systhread_cond cond = s_cond.load();
    if (!cond) {
        systhread_cond_new(&cond);
        s_cond.store(cond);
    }
    return cond;
}

/* The closest the platform offers to a 1 ms time-constraint policy is a
   real-time FIFO priority; it is refused without the right privileges. */
void move_to_realtime()
{
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO) + 1;
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) != 0)
        cpost("mactimer: move_pthread_to_realtime_scheduling_class failed!\n");
}

double wait_for_head_locked(t_scheduler *global, double now)
{
    t_clock *head = global->s_head;
    double wait = head ? head->c_key - now : k_longest_wait_ms;
    return std::min(k_longest_wait_ms, wait);
}

void timed_wait(t_systhread_mutex mutex, double ms)
{
    systhread_cond_timedwait(timer_condition(), mutex, ms * 0.001);
}

/* The clocks are due: poll here in overdrive, else ask the main thread.
   Neither runs with the clock mutex held. */
void serve_due(t_systhread_mutex mutex, double now)
{
    systhread_mutex_unlock(mutex);
    bool polled = vyl::sched::overdrive() && vyl::sched::poll_global(0, now);
    if (!vyl::sched::overdrive())
        sched_triggerschedpoll();
    systhread_mutex_lock(mutex);
    // A poll that ran took what it could; otherwise the clock stays due
    // and is asked for again after a short wait instead of a busy loop.
    if (!polled && !s_exit)
        timed_wait(mutex, k_retrigger_wait_ms);
}

void *timer_main(void *)
{
    move_to_realtime();
    systhread_timerstacksetup();
    t_scheduler *global = scheduler_getglobal();
    t_systhread_mutex mutex = global->s_mutex;
    systhread_mutex_lock(mutex);
    while (!s_exit) {
        bool midi = sysmidi_haspacket() != 0;
        double now = systimer_gettime();
        double wait = wait_for_head_locked(global, now);
        if (!midi && wait > 0)
            timed_wait(mutex, wait);
        else
            serve_due(mutex, now);
    }
    systhread_mutex_unlock(mutex);
    return nullptr;
}

void set_exit(t_scheduler *global, bool exit)
{
    systhread_mutex_lock(global->s_mutex);
    s_exit = exit;
    systhread_mutex_unlock(global->s_mutex);
}

} // namespace

namespace vyl {
namespace sched {

bool timer_thread_start()
{
    std::lock_guard<std::mutex> lock(s_control);
    t_scheduler *global = scheduler_getglobal();
    if (s_acquired.load())
        return true;
    if (!global) {
        error("mactimer thread could not be created: no global scheduler");
        return false;
    }
    systimer_gettime(); // takes the time origin if not yet taken
    timer_condition();
    if (systimer_getinterval() == 0.0)
        systimer_setinterval(1.0);
    set_exit(global, false);
    long err = systhread_create(timer_main, nullptr, 0, SYSTHREAD_PRIORITY_DEFAULT, 0, &s_thread);
    if (err != 0) {
        error("mactimer thread could not be created: %ld", err);
        return false;
    }
    s_acquired.store(true);
    return true;
}

bool timer_thread_stop()
{
    std::lock_guard<std::mutex> lock(s_control);
    if (!s_acquired.load())
        return true;
    // A clock running on the timer thread cannot wait for its own thread.
    if (systhread_equal(systhread_self(), s_thread)) {
        error("systimer: the timer thread cannot stop itself");
        return false;
    }
    s_acquired.store(false);
    t_scheduler *global = scheduler_getglobal();
    set_exit(global, true);
    systhread_cond_signal(timer_condition());
    systhread_join(s_thread, nullptr);
    s_thread = nullptr;
    set_exit(global, false);
    return true;
}

} // namespace sched
} // namespace vyl

void systimer_signal(void)
{
    if (t_systhread_cond cond = s_cond.load())
        systhread_cond_signal(cond);
}

namespace {

std::atomic<bool> s_started{false};
std::atomic<bool> s_closing{false};
std::atomic<t_sched_midistop> s_midistop{nullptr};

void audio_off()
{
    t_object *dsp = gensym("dsp")->s_thing;
    if (!dsp)
        return;
    t_atom off;
    atom_setlong(&off, 0);
    object_attr_setvalueof(dsp, gensym("attr_dspstate"), 1, &off);
}

} // namespace

bool vyl::sched::closing()
{
    return s_closing.load();
}

void systimer_start(void)
{
    if (s_started.load())
        return;
    gensym("systimer_notifystartiovector")->s_thing =
        reinterpret_cast<t_object *>(as_method(systimer_notifystartiovector));
    vyl::sched::timer_thread_start();
    s_started.store(true);
}

void systimer_stop(void)
{
    if (s_started.load() && vyl::sched::timer_thread_stop())
        s_started.store(false);
}

void sched_start(void)
{
    systimer_start();
}

void sched_close(void)
{
    s_closing.store(true);
    audio_off();
    systimer_stop();
    if (t_sched_midistop stop = s_midistop.load())
        stop();
}

void sched_set_midistop_method(t_sched_midistop fn)
{
    s_midistop.store(fn);
}
