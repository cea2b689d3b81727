/*
 * The frame around a view's canvas in a standard window, in its least
 * form: the canvas fills it, so the canvas and frame bounds convert to
 * each other unchanged; it has no tab bar, toolbars or drawer yet, and
 * counts the toolbar refreshes it is asked for.
 */
#ifndef VYL_EDITOR_PATCHER_FRAME_COMPONENT_H
#define VYL_EDITOR_PATCHER_FRAME_COMPONENT_H

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/internal/frame_geometry.h"
#include "vyl/types.h"

namespace vyl::editor {

class PatcherFrameComponent : public juce::Component, public FrameGeometry {
public:
    PatcherFrameComponent(t_object *view, juce::Component *canvas);

    void resized() override;
    t_rect getPatcherComponentBoundsForPatcherFrameComponentBounds(t_rect frame) override
    {
        return frame;
    }
    t_rect getBoundsForPatcherComponentBounds(t_rect canvas) override
    {
        return canvas;
    }
    /* The view of the current tab; without tabs, the frame's own view. */
    t_object *getActivePatcherview() const
    {
        return view;
    }
    void invalidateToolbar()
    {
        ++toolbarInvalidations;
    }
    void toolbarChanged()
    {
        ++toolbarRebuilds;
    }
    int getDrawerWidth() const
    {
        return 0;
    }

    t_object *view;
    long toolbarInvalidations = 0;
    long toolbarRebuilds = 0;

private:
    juce::Component *canvas;
};

} // namespace vyl::editor

#endif
