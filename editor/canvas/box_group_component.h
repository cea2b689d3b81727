/*
 * The frame of a box group in one canvas: a translucent rectangle around
 * the members, drawn as a scaling tool in spacing mode with no handles and
 * no move area, so clicks pass to the boxes beneath.  The group owns it
 * (through the hooks installed here); it tells its group when it goes.
 */
#ifndef VYL_EDITOR_BOX_GROUP_COMPONENT_H
#define VYL_EDITOR_BOX_GROUP_COMPONENT_H

#include "box_scaling_component.h"

namespace vyl::editor {

class BoxGroupComponent : public BoxScalingComponent {
public:
    BoxGroupComponent(PatcherComponent *canvas, t_object *group, long count, t_atom *boxes);
    ~BoxGroupComponent() override;

    void setSelected(bool on);
    bool isSelected() const
    {
        return selected;
    }
    /* Into the canvas, faded in (an unselected frame). */
    void show();
    /* Faded out and out of the canvas. */
    void fade();
    void paint(juce::Graphics &g, const juce::AffineTransform &transform) override;

    t_object *getGroup() const
    {
        return group;
    }
    t_object *getView() const
    {
        return view;
    }
    /* The frame colour: the unlocked background contrasted, translucent. */
    static juce::Colour frameColour(t_object *patcher, bool selected);
    /* Fills the group model's frame hooks; called once at start-up. */
    static void installHooks();

private:
    t_object *group;
    t_object *view;
    bool selected = false;
};

} // namespace vyl::editor

#endif
