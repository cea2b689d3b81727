/*
 * The takeover record and overdrive.  An outside audio engine finds the
 * record under "__takeover", writes its time into it, calls its take
 * action once per audio vector and takes the scheduler over or hands it
 * back through its set-takeover entry.  While it has taken over with
 * overdrive on, the timer thread is stopped and the polls run on the
 * engine's thread at the engine's time; the timer is moved back into step
 * with the engine when they drift apart.
 */
#include <atomic>
#include <mutex>

#include "atomic_field.h"
#include "sched_settings.h"
#include "timer_control.h"
#include "vyl/sched.h"
#include "vyl/symbol.h"
#include "vyl/systimer.h"
#include "vyl/internal/types.h"

namespace {

using vyl::sched::load_field;
using vyl::sched::store_field;

constexpr double k_samples_per_ms = 44.1;
constexpr double k_vector_tolerance_ms = 100.0;
constexpr double k_start_tolerance_ms = 1.0;

double s_spare_time = 0.0;
long s_overdrive = 0; // shared with the engine through the record

t_sched_takeover make_takeover()
{
    t_sched_takeover record{};
    record.t_takeaction = as_method(systimer_takeaction);
    record.t_settakeover = as_method(sched_set_takeover);
    record.t_samplesperms = k_samples_per_ms;
    record.t_mspersample = 1.0 / k_samples_per_ms;
    record.t_samplesperms2 = k_samples_per_ms;
    record.t_mspersample2 = 1.0 / k_samples_per_ms;
    record.t_sparetime = &s_spare_time;
    record.t_overdrive = &s_overdrive;
    return record;
}

t_sched_takeover s_takeover = make_takeover();

// Takeover changes come from the engine's threads and the main thread.
std::mutex s_takeover_mutex;
bool s_taken_over = false;
double s_saved_time = 0.0;

void resynchronise(double tolerance)
{
    double engine = load_field(s_takeover.t_time);
    double d = systimer_gettime() - engine;
    if (d > tolerance || d < -tolerance)
        systimer_settime(engine);
}

/* The timer goes back to the time saved when the engine took over, but
   never behind where it stands: clocks set meanwhile carry keys in the
   engine's time, which the timer followed, and would otherwise run late by
   the whole takeover. */
void resume_timer_thread()
{
    if (s_saved_time > systimer_gettime())
        systimer_settime(s_saved_time);
    if (!vyl::sched::closing())
        vyl::sched::timer_thread_start();
}

void suspend_timer_thread()
{
    vyl::sched::timer_thread_stop();
    s_saved_time = systimer_gettime();
}

} // namespace

namespace vyl {
namespace sched {

double takeover_time()
{
    return load_field(s_takeover.t_time);
}

void set_takeover_time(double time)
{
    store_field(s_takeover.t_time, time);
}

bool overdrive()
{
    return load_field(s_overdrive) != 0;
}

long *overdrive_field()
{
    return &s_overdrive;
}

void publish_takeover()
{
    gensym("__takeover")->s_thing = reinterpret_cast<t_object *>(&s_takeover);
}

} // namespace sched
} // namespace vyl

t_sched_takeover *sched_gettakeover(void)
{
    return &s_takeover;
}

long sched_getoverdrive(void)
{
    return vyl::sched::overdrive() ? 1 : 0;
}

void sched_setoverdrive(long on)
{
    store_field(s_overdrive, on ? 1L : 0L);
    systimer_signal();
}

void sched_set_takeover(long flag)
{
    std::lock_guard<std::mutex> lock(s_takeover_mutex);
    if (flag && !s_taken_over) {
        if (vyl::sched::overdrive())
            vyl::sched::timer_thread_stop();
        s_saved_time = systimer_gettime();
        s_taken_over = true;
    } else if (!flag && s_taken_over) {
        if (vyl::sched::overdrive())
            resume_timer_thread();
        s_taken_over = false;
    }
}

void sched_preempt(long oldflag, long newflag)
{
    std::lock_guard<std::mutex> lock(s_takeover_mutex);
    if (!s_taken_over)
        return;
    if (oldflag && !newflag)
        resume_timer_thread();
    else if (!oldflag && newflag)
        suspend_timer_thread();
}

void systimer_takeaction(void)
{
    if (!vyl::sched::overdrive())
        return;
    resynchronise(k_vector_tolerance_ms);
    double now = load_field(s_takeover.t_time);
    sched_takepoll(0, &now);
}

void systimer_notifystartiovector(void)
{
    resynchronise(k_start_tolerance_ms);
}
