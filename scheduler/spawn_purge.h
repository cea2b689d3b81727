/*
 * The teardown of an object kills its repeating calls, so that their next
 * run frees them without reading the freed object.
 */
#ifndef VYL_SCHEDULER_SPAWN_PURGE_H
#define VYL_SCHEDULER_SPAWN_PURGE_H

#include "vyl/types.h"

namespace vyl {
namespace sched {

void kill_spawns_of(t_object *object);

} // namespace sched
} // namespace vyl

#endif
