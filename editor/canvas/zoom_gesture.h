/*
 * The pinch on the canvas of an unlocked view: it zooms around the
 * pointer, each pinch of a quick series building on the zoom the one
 * before it reached; it goes no further out than 100 %, to which it snaps
 * from just above.  Main thread only.
 */
#ifndef VYL_EDITOR_ZOOM_GESTURE_H
#define VYL_EDITOR_ZOOM_GESTURE_H

#include "vyl/jgeometry.h"

namespace vyl::editor {

class ZoomGesture {
public:
    /* A pinch by this factor at a canvas point of the view. */
    void magnify(t_object *view, t_pt at, double scaleFactor);

private:
    double lastZoom = 1.0, lastTime = -1.0e9;
};

} // namespace vyl::editor

#endif
