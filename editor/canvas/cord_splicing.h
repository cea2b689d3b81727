/*
 * Splicing a box into a cord and pulling a box out of its chain: whether
 * it can be, and doing it through the patcher's controller.
 */
#ifndef VYL_EDITOR_CORD_SPLICING_H
#define VYL_EDITOR_CORD_SPLICING_H

#include "vyl/types.h"

namespace vyl::editor {

/* One inlet and one outlet at least, fed only on inlet 0, feeding only from
   outlet 0, and every source able to feed every destination. */
bool canBoxBeExtracted(t_object *patcher, t_object *box);
/* Joins every source of the box to every destination, then removes the
   box's cords.  False when a join was refused that the patch did not hold
   already: the caller cancels its transaction so that nothing is lost. */
bool extractBox(t_object *patcher, t_object *box);
/* The cord under inlet 0 of an unconnected box in the view that could run
   through the box, with its segment there; null when none. */
t_object *cordToSpliceInto(t_object *patcher, t_object *view, t_object *box, long &segment);
/* Puts two cords through the box in the cord's place, in its colour, its
   mid-points before the segment upstream; false when a join was refused
   (the patch is as it was). */
bool spliceIntoCord(t_object *patcher, t_object *box, t_object *line, long segment);

} // namespace vyl::editor

#endif
