/*
 * How the window frame reveals an object that lies in another patcher:
 * the console's debugging tools open the object's patcher and highlight
 * its box.  Until they fill the seam, such an object is not revealed.
 */
#ifndef VYL_EDITOR_FRAME_OBJECT_SHOW_SEAM_H
#define VYL_EDITOR_FRAME_OBJECT_SHOW_SEAM_H

#include "vyl/types.h"

namespace vyl::editor {

using ObjectShowFunction = void (*)(long count, t_object **objects, long flags);

/* Null clears the seam. */
void set_object_show(ObjectShowFunction show);
/* Reveals the objects through the seam; nothing when it is empty. */
void object_show(long count, t_object **objects, long flags);

} // namespace vyl::editor

#endif
