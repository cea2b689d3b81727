/*
 * The badge a moved box wears while a box beneath it would react to it
 * being dropped there: a plain round marker of a fixed number of canvas
 * units over the box's top-right corner, which ignores the mouse.
 */
#ifndef VYL_EDITOR_DRAGOVER_FEEDBACK_BADGE_COMPONENT_H
#define VYL_EDITOR_DRAGOVER_FEEDBACK_BADGE_COMPONENT_H

#include "vyl/internal/zoom_controller.h"
#include "vyl/types.h"

namespace vyl::editor {

class BoxComponent;

class DragoverFeedbackBadgeComponent : public ZoomableComponent {
public:
    DragoverFeedbackBadgeComponent(BoxComponent *box, t_object *other, double size);

    void getBoundsCanvasRelative(double &x, double &y, double &width, double &height) override;
    void paint(juce::Graphics &g, const juce::AffineTransform &transform) override;
    t_object *getOther() const
    {
        return other;
    }

private:
    juce::Component::SafePointer<BoxComponent> box;
    t_object *other;
    double size;
};

} // namespace vyl::editor

#endif
