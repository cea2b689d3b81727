/*
 * The badge a moved box wears while a box beneath it would react to it
 * being dropped there: the image the reacting object names for it, in a
 * white ring of a fixed number of canvas units in the box's top-right
 * corner, with a faint shadow.  An object that names no image gets no
 * badge painted.  It ignores the mouse.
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
    juce::DropShadowEffect shadow;
    bool asked = false;
    juce::Drawable *drawable = nullptr; // the image cache's
};

} // namespace vyl::editor

#endif
