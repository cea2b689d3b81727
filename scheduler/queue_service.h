/*
 * What the main-queue and system-queue passes share: the pass counter, the
 * queue throttle, the queue-service and queue-disabled states, the
 * should-stop test and the trigger hooks through which the application's
 * pump is asked for a pass.  Also the queue's own step of an object's
 * purge.
 */
#ifndef VYL_SCHEDULER_QUEUE_SERVICE_H
#define VYL_SCHEDULER_QUEUE_SERVICE_H

#include <functional>
#include <vector>

#include "vyl/qelem.h"
#include "vyl/sysqelem.h"

namespace vyl {
namespace sched {

void next_serial();
t_atom_long queue_throttle();
bool queue_disabled();
bool should_stop();
void set_in_service(bool on);
void trigger_sysqueue();

/* Unlinks and unsets every element of the main queue whose purge owner is
   owner, and hands them back. */
std::vector<t_qelem *> take_owned(t_object *owner);

/* Takes out of the system queue (unset) every element that match() picks,
   and hands them back. */
std::vector<t_sysqelem *> take_system_if(const std::function<bool(t_sysqelem *)> &match);

} // namespace sched
} // namespace vyl

#endif
