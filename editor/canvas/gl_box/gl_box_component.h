/*
 * The component a "jglbox" puts into its owner's box for one patcher
 * view: a native child window (an embedded X11 window) that the owner
 * renders into with a graphics context of its own.  It tells the owner
 * when the view's canvas shows, hides or moves, and passes the mouse on
 * to the box's own component, so the box is selected and dragged as any
 * other.  Main thread only.
 */
#ifndef VYL_EDITOR_GL_BOX_COMPONENT_H
#define VYL_EDITOR_GL_BOX_COMPONENT_H

#include <juce_gui_extra/juce_gui_extra.h>

#include "vyl/types.h"

namespace vyl::editor {

class BoxComponent;

class GLBoxComponent : public juce::XEmbedComponent, public juce::ComponentMovementWatcher {
public:
    GLBoxComponent(t_object *jglbox, t_object *view, juce::Component *canvas, BoxComponent *box);

    /* The X11 window to render into. */
    unsigned long getNativeWindow()
    {
        return getHostWindowID();
    }
    t_object *getView() const
    {
        return view;
    }
    void forgetGLBox()
    {
        jglbox = nullptr;
    }

    void mouseMove(const juce::MouseEvent &e) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void mouseDoubleClick(const juce::MouseEvent &e) override;

    using juce::ComponentMovementWatcher::componentMovedOrResized;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;
    void componentVisibilityChanged() override;
    void componentMovedOrResized(bool wasMoved, bool wasResized) override;
    void componentPeerChanged() override {}

private:
    /* The box's component gets what it did not pass on itself. */
    bool forwards(const juce::MouseEvent &e) const;

    t_object *jglbox;
    t_object *view;
    juce::Component *canvas;
    juce::Component::SafePointer<BoxComponent> boxComponent;
};

} // namespace vyl::editor

#endif
