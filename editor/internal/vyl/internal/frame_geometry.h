/*
 * What the window around a patcher frame asks of the frame's layout: the
 * canvas area inside a frame of given bounds, and the frame bounds that
 * give a canvas area.  The patcher frame answers it; the window's bounds
 * constrainer limits the canvas through it, not the window.
 */
#ifndef VYL_INTERNAL_FRAME_GEOMETRY_H
#define VYL_INTERNAL_FRAME_GEOMETRY_H

#include "vyl/jgeometry.h"

namespace vyl::editor {

class FrameGeometry {
public:
    virtual ~FrameGeometry() = default;
    /* In the frame's parent's pixels. */
    virtual t_rect getPatcherComponentBoundsForPatcherFrameComponentBounds(t_rect frame) = 0;
    virtual t_rect getBoundsForPatcherComponentBounds(t_rect canvas) = 0;
};

} // namespace vyl::editor

#endif
