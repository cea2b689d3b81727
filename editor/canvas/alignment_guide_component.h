/*
 * A thin line on the canvas from a snapped point to the box it snapped
 * to: the guide that shows what an edge or centre lined up with.  One
 * canvas unit thick at any zoom.
 */
#ifndef VYL_EDITOR_ALIGNMENT_GUIDE_COMPONENT_H
#define VYL_EDITOR_ALIGNMENT_GUIDE_COMPONENT_H

#include "vyl/jgeometry.h"
#include "vyl/internal/zoom_controller.h"

namespace vyl::editor {

class PatcherComponent;

class AlignmentGuideComponent : public ZoomableComponent {
public:
    /* Shown at once on the canvas's tools layer. */
    AlignmentGuideComponent(PatcherComponent *canvas, t_pt start, t_pt end);

    void getBoundsCanvasRelative(double &x, double &y, double &width, double &height) override;
    void paint(juce::Graphics &g, const juce::AffineTransform &transform) override;

    t_pt start, end;
};

} // namespace vyl::editor

#endif
