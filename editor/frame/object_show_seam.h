/*
 * How the window frame reveals an object that lies in another patcher:
 * the console's debugging tools open the object's patcher and highlight
 * its box.  Tests put their own function in the seam.
 */
#ifndef VYL_EDITOR_FRAME_OBJECT_SHOW_SEAM_H
#define VYL_EDITOR_FRAME_OBJECT_SHOW_SEAM_H

#include "vyl/types.h"

namespace vyl::editor {

using ObjectShowFunction = void (*)(long count, t_object **objects, long flags);

/* Null puts the console's reveal back. */
void set_object_show(ObjectShowFunction show);
/* Reveals the objects through the seam. */
void object_show(long count, t_object **objects, long flags);

} // namespace vyl::editor

#endif
