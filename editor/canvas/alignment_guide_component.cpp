/*
 * The alignment guide's bounds and look.
 */
#include "alignment_guide_component.h"

#include <algorithm>
#include <cmath>

#include "patcher_component.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/symbol.h"

namespace vyl::editor {

// Turns two canvas points into a filled strip: the constructor puts the component on the tools
// layer, getBoundsCanvasRelative gives the rectangle between the points, and paint fills it.
AlignmentGuideComponent::AlignmentGuideComponent(PatcherComponent *canvas, t_pt from, t_pt to)
    : ZoomableComponent(canvas->getZoomController()), start(from), end(to)
{
    setInterceptsMouseClicks(false, false);
    canvas->getToolsLayer()->addAndMakeVisible(this);
    updateComponentBounds();
}

void AlignmentGuideComponent::getBoundsCanvasRelative(double &x, double &y, double &width, double &height)
{
    x = std::min(start.x, end.x);
    y = std::min(start.y, end.y);
    width = std::fabs(start.x - end.x);
    height = std::fabs(start.y - end.y);
    // Points in line give a side of zero, which would show nothing: (10, 20) to (10, 80) becomes x
    // 10, y 20, width 1, height 60.
    if (width == 0)
        width = 1.0;
    if (height == 0)
        height = 1.0;
}

void AlignmentGuideComponent::paint(juce::Graphics &g, const juce::AffineTransform &)
{
    // An interface file without the colour keeps the shipped one's blue.
    juce::Colour colour(0xff3d8fe0);
    jcolor_getjucecolor(gensym("alignmentguide"), colour);
    g.fillAll(colour);
}

} // namespace vyl::editor
