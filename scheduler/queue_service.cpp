/*
 * The state around the main-queue and system-queue passes: the pass
 * counter serialno, the queue throttle (100 elements a pass), the
 * queue-disabled flag the audio engine sets, the should-stop test, and the
 * trigger hooks installed once by the application shell.  A hook only
 * records the request and wakes the main thread; it may be called from any
 * thread.
 */
#include <atomic>

#include "atomic_field.h"
#include "queue_service.h"
#include "vyl/internal/sysqelem.h"
#include "vyl/internal/systhread.h"
#include "vyl/internal/qelem.h"

namespace {

std::atomic<t_atom_long> s_serial{0};
std::atomic<t_atom_long> s_queue_throttle{100};
std::atomic<long> s_disabled{0};
std::atomic<bool> s_in_service{false};
std::atomic<t_sched_trigger> s_dequeue_trigger{nullptr};
std::atomic<t_sysqelem_trigger> s_sysqueue_trigger{nullptr};
std::atomic<t_sched_shouldstop> s_should_stop{nullptr};

} // namespace

namespace vyl {
namespace sched {

void next_serial()
{
    s_serial.fetch_add(1);
}

t_atom_long queue_throttle()
{
    return s_queue_throttle.load();
}

bool queue_disabled()
{
    return s_disabled.load() != 0;
}

bool should_stop()
{
    t_sched_shouldstop test = s_should_stop.load();
    return test && test();
}

void set_in_service(bool on)
{
    s_in_service.store(on);
}

void trigger_sysqueue()
{
    if (t_sysqelem_trigger hook = s_sysqueue_trigger.load())
        hook();
}

} // namespace sched
} // namespace vyl

t_atom_long serialno(void)
{
    return s_serial.load();
}

long sched_isinqueue(void)
{
    return s_in_service.load() && systhread_ismainthread() ? 1 : 0;
}

void sched_setqueuethrottle(t_atom_long n, t_atom_long *old)
{
    vyl::sched::exchange_setting(s_queue_throttle, n, old);
}

long sched_disablequeue(long flag)
{
    return s_disabled.exchange(flag);
}

void sched_set_schedshouldstopmethod(t_sched_shouldstop fn)
{
    s_should_stop.store(fn);
}

void sched_set_triggerscheddequeuemethod(t_sched_trigger fn)
{
    s_dequeue_trigger.store(fn);
}

void sched_triggerscheddequeue(void)
{
    if (t_sched_trigger hook = s_dequeue_trigger.load())
        hook();
}

void sysqelem_set_triggersysqelemdequeuemethod(t_sysqelem_trigger fn)
{
    s_sysqueue_trigger.store(fn);
}
