/*
 * The canvas listener of the cord under the mouse in an unlocked view: the
 * cord is highlighted while the mouse rests on it, and over an inner
 * segment of a cord with bends the cursor shows which way that segment
 * drags.  Moving onto a box, an inlet or an outlet, or the cord going,
 * ends the hover first.
 */
#ifndef VYL_EDITOR_PATCHLINE_PATCHER_COMPONENT_LISTENER_H
#define VYL_EDITOR_PATCHLINE_PATCHER_COMPONENT_LISTENER_H

#include "../patcher_component_listener.h"

namespace vyl::editor {

class PatchlineComponent;

class PatchlinePatcherComponentListener : public PatcherComponentListener, public juce::Timer {
public:
    explicit PatchlinePatcherComponentListener(PatcherComponent *canvas) : patcherComponent(canvas) {}

    void mouseEnterLine(PatcherComponent *canvas) override;
    void mouseExitLine(PatcherComponent *) override { handleMouseExitLine(); }
    void mouseEnterOutletArea(PatcherComponent *) override { handleMouseExitLine(); }
    void mouseEnterInletArea(PatcherComponent *) override { handleMouseExitLine(); }
    void mouseEnterBox(PatcherComponent *) override { handleMouseExitLine(); }
    void freeingLine(PatcherComponent *canvas, juce::Component *cord) override;
    void timerCallback() override { handleMouseExitLine(); }
    /* The hovered cord, if any, is no longer under the mouse. */
    void handleMouseExitLine();
    PatchlineComponent *getHoveredLine() const;

private:
    PatcherComponent *patcherComponent;
    juce::Component::SafePointer<juce::Component> hoveredLine;
};

} // namespace vyl::editor

#endif
