/*
 * The pinch (see zoom_gesture.h).
 */
#include "zoom_gesture.h"

#include <juce_core/juce_core.h>

#include "vyl/internal/patcherview.h"
#include "vyl/patcherview.h"

namespace vyl::editor {

namespace {

// How long a pinch keeps building on the zoom it reached, in ms.
constexpr double continuation_ms = 1500.0;

} // namespace

void ZoomGesture::magnify(t_object *view, t_pt at, double scaleFactor)
{
    double now = juce::Time::getMillisecondCounterHiRes();
    double base = now - lastTime > continuation_ms ? patcherview_get_zoomfactor(view) : lastZoom;
    double target = scaleFactor * base;
    constexpr double snap_to_one_below = 1.025;
    if (target < snap_to_one_below)
        target = 1.0;
    patcherview_zoom_aroundpoint(view, target > 1.0, &at, target);
    lastZoom = target;
    lastTime = now;
}

} // namespace vyl::editor
