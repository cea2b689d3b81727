/*
 * Pulling a box out of its chain: whether it can be, and doing it through
 * the patcher's controller.
 */
#ifndef VYL_EDITOR_PATCHER_COMPONENT_SPLICE_H
#define VYL_EDITOR_PATCHER_COMPONENT_SPLICE_H

#include "vyl/types.h"

namespace vyl::editor {

/* One inlet and one outlet at least, fed only on inlet 0, feeding only from
   outlet 0, and every source able to feed every destination. */
bool canBoxBeExtracted(t_object *patcher, t_object *box);
/* Joins every source of the box to every destination, then removes the
   box's cords.  False when a join was refused that the patch did not hold
   already: the caller cancels its transaction so that nothing is lost. */
bool extractBox(t_object *patcher, t_object *box);

} // namespace vyl::editor

#endif
