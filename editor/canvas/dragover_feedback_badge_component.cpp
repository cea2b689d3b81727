/*
 * The drag-over feedback badge: where it sits and how it looks.
 */
#include "dragover_feedback_badge_component.h"

#include "box_component.h"
#include "vyl/jgraphics_svg.h"
#include "vyl/mess.h"
#include "vyl/symbol.h"

namespace vyl::editor {

DragoverFeedbackBadgeComponent::DragoverFeedbackBadgeComponent(BoxComponent *b, t_object *o, double s)
    : ZoomableComponent(b->zoomController), box(b), other(o), size(s)
{
    setInterceptsMouseClicks(false, false);
    // The effect is held by pointer and not owned, so the shadow is a member that lives as long as
    // the badge.
    shadow.setShadowProperties(juce::DropShadow(juce::Colours::black.withAlpha(0.6f), 1, {}));
    setComponentEffect(&shadow);
}

void DragoverFeedbackBadgeComponent::getBoundsCanvasRelative(double &x, double &y, double &width, double &height)
{
    double bx = 0, by = 0, bw = 0, bh = 0;
    if (BoxComponent *b = box.getComponent())
        b->getBoundsCanvasRelative(bx, by, bw, bh);
    // The component reaches a margin past the box on every side.
    const double m = BoxComponent::getMargin();
    // With bx 100, bw 60, size 16 and a margin of, say, 5, x is 139: the badge's right edge falls
    // on 155, where the box proper ends.
    x = bx + bw - m - size;
    y = by + m;
    width = height = size;
}

void DragoverFeedbackBadgeComponent::paint(juce::Graphics &g, const juce::AffineTransform &transform)
{
    if (!other)
        return;
    if (!asked) {
        // Set before the object is asked, so it is asked at the first paint only; an image that
        // was not found is not looked for again.
        asked = true;
        t_symbol *image = nullptr;
        object_method(other, gensym("drawdragoverfeedback"), &image);
        void *found = nullptr;
        if (image && image->s_name[0])
            jsvg_load_drawable(image, &found);
        drawable = static_cast<juce::Drawable *>(found);
    }
    if (!drawable)
        return;
    const float s = float(size);
    g.addTransform(transform);
    g.setColour(juce::Colours::white);
    g.drawEllipse(0.0f, 0.0f, s, s, 3.0f);
    // Painted over the ring, half a unit in on each side: size 16 gives a 15 by 15 image. The max
    // keeps a size below 1 from going negative.
    drawable->drawWithin(g, {0.5f, 0.5f, std::max(s - 1.0f, 0.0f), std::max(s - 1.0f, 0.0f)},
                         juce::RectanglePlacement::stretchToFit, 1.0f);
}

} // namespace vyl::editor
