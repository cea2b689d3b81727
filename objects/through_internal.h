/*
 * What the bus offers its own classes beyond the interface: the outlets of
 * "receive" objects hung on a peer directly, and the common value that
 * "value" objects of one name keep in their bus, stored and copied under
 * the bus's short data lock, so that no send ever reads atoms another
 * thread is replacing.
 */
#ifndef VYL_OBJECTS_THROUGH_INTERNAL_H
#define VYL_OBJECTS_THROUGH_INTERNAL_H

#include <functional>
#include <vector>

#include "vyl/internal/through.h"
#include "objects_internal.h"

namespace vyl::objects {

/* Hangs a receive's outlet on the peer of `scheduler` (the global one
   when none is given), or takes it off; as through_add and through_rm. */
long bus_attach_outlet(t_through *bus, t_scheduler *scheduler, t_outlet *out);
void bus_detach_outlet(t_through *bus, t_scheduler *scheduler, t_outlet *out);

/* Calls `send` for each outlet of a bus or peer that has connections, as
   a delivery walks them: the bus's own outlet (flagged) and the outlets of
   the receives hung on it. */
void bus_each_outlet(t_through *target, const std::function<void(t_outlet *, bool)> &send);

/* Replaces the common value with a copy of the atoms. */
void bus_store(t_through *bus, long argc, const t_atom *argv);
/* A copy of the common value. */
std::vector<t_atom> bus_value(t_through *bus);

} // namespace vyl::objects

#endif
