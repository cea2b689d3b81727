/*
 * The drag-over feedback badge: where it sits and how it looks.
 */
#include "dragover_feedback_badge_component.h"

#include "box_component.h"

namespace vyl::editor {

DragoverFeedbackBadgeComponent::DragoverFeedbackBadgeComponent(BoxComponent *b, t_object *o, double s)
    : ZoomableComponent(b->zoomController), box(b), other(o), size(s)
{
    setInterceptsMouseClicks(false, false);
}

void DragoverFeedbackBadgeComponent::getBoundsCanvasRelative(double &x, double &y, double &width, double &height)
{
    double bx = 0, by = 0, bw = 0, bh = 0;
    if (BoxComponent *b = box.getComponent())
        b->getBoundsCanvasRelative(bx, by, bw, bh);
    x = bx + bw - size / 2;
    y = by - size / 2;
    width = height = size;
}

void DragoverFeedbackBadgeComponent::paint(juce::Graphics &g, const juce::AffineTransform &transform)
{
    juce::Path dot;
    dot.addEllipse(1.0f, 1.0f, float(size) - 2.0f, float(size) - 2.0f);
    g.addTransform(transform);
    g.setColour(juce::Colour(0xff2a8c3a));
    g.fillPath(dot);
    g.setColour(juce::Colours::white);
    g.strokePath(dot, juce::PathStrokeType(1.0f));
}

} // namespace vyl::editor
