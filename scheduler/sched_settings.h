/*
 * The process-wide settings and states of the scheduling layer that the
 * files of the scheduler read: the timer time, the takeover record's time,
 * the stop state, the poll throttle and the slop.
 */
#ifndef VYL_SCHEDULER_SCHED_SETTINGS_H
#define VYL_SCHEDULER_SCHED_SETTINGS_H

namespace vyl {
namespace sched {

double timer_now();
double takeover_time();
void set_takeover_time(double time);
bool stopped();
long poll_throttle();
double slop();

} // namespace sched
} // namespace vyl

#endif
