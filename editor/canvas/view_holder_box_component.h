/*
 * The component of a box that shows a patcher view inside itself (an
 * embedded subpatcher and the like): the contained view's canvas is its
 * child and draws the contents; the holder draws only an outline and
 * decides which clicks reach the contained view and which fall through to
 * the canvas behind it.  Main thread only.
 */
#ifndef VYL_EDITOR_VIEW_HOLDER_BOX_COMPONENT_H
#define VYL_EDITOR_VIEW_HOLDER_BOX_COMPONENT_H

#include "box_component.h"

namespace vyl::editor {

class ViewHolderBoxComponent : public BoxComponent {
public:
    ViewHolderBoxComponent(PatcherComponent *canvas, t_object *box);

    bool hitTest(int x, int y) override;
    void paint(juce::Graphics &, const juce::AffineTransform &) override {}
    void paintOverChildren(juce::Graphics &g, const juce::AffineTransform &transform) override;
    bool doesDisplayPatcherView() override
    {
        return true;
    }
    void forgetContainedComponent() override;
    /* Command and Shift drag the contents of a locked view. */
    bool lockedDragScroll() const;

private:
    /* Nothing inside the contents is under the point (canvas coordinates). */
    bool clickPassesThroughContents(double cx, double cy);
};

} // namespace vyl::editor

#endif
