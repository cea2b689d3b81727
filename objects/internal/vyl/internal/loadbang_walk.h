/*
 * How a load bang walks a patcher tree: the seam between the load-bang
 * queue and the patcher model.  The walk visits every patcher of the tree,
 * subpatchers before the patchers that hold them, and stops when a visit
 * answers non-zero; the set-up prepares a patcher's parameters before its
 * load bang.  Until the patcher model installs its traversal the walk
 * visits the patcher alone and the set-up does nothing.
 */
#ifndef VYL_OBJECTS_LOADBANG_WALK_H
#define VYL_OBJECTS_LOADBANG_WALK_H

#include "vyl/types.h"

namespace vyl::objects {

using LoadbangVisit = long (*)(t_object *patcher, void *arg);

struct LoadbangWalk {
    void (*walk)(t_object *patcher, LoadbangVisit visit, void *arg);
    void (*prepare)(t_object *patcher);
};

/* Installs a walk (null restores the default); main thread. */
void set_loadbang_walk(const LoadbangWalk *walk);

} // namespace vyl::objects

#endif
