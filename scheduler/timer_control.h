/*
 * What the files of the timer thread, the poll and the takeover share: the
 * thread's start and stop, the poll of the global scheduler with its
 * answer whether it ran, and the overdrive and closing states.
 */
#ifndef VYL_SCHEDULER_TIMER_CONTROL_H
#define VYL_SCHEDULER_TIMER_CONTROL_H

namespace vyl {
namespace sched {

/* Starts the thread unless it runs; false when it could not be made. */
bool timer_thread_start();
/* Stops and joins the thread when it runs; false when asked on the timer
   thread itself, which cannot wait for its own end. */
bool timer_thread_stop();

/* One poll at now; false when another poller held the timer critical. */
bool poll_global(long from_main, double now);

bool overdrive();
bool closing();

/* Binds "__takeover" to the record. */
void publish_takeover();

} // namespace sched
} // namespace vyl

#endif
