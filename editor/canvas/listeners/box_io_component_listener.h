/*
 * The canvas listener that marks what the mouse rests on in an unlocked
 * view: the inlet or outlet under it is highlighted, and a box entered
 * wears its hover mark until the mouse leaves it.  The command key held
 * marks nothing.
 */
#ifndef VYL_EDITOR_BOX_IO_COMPONENT_LISTENER_H
#define VYL_EDITOR_BOX_IO_COMPONENT_LISTENER_H

#include "../patcher_component_listener.h"

namespace vyl::editor {

class BoxComponent;

class BoxIOComponentListener : public PatcherComponentListener {
public:
    void mouseEnterOutletArea(PatcherComponent *canvas) override { highlight(canvas, true); }
    void mouseExitOutletArea(PatcherComponent *canvas) override { unhighlight(canvas, true); }
    void mouseEnterInletArea(PatcherComponent *canvas) override { highlight(canvas, false); }
    void mouseExitInletArea(PatcherComponent *canvas) override { unhighlight(canvas, false); }
    void mouseEnterBox(PatcherComponent *canvas) override;
    void mouseExitBox(PatcherComponent *canvas) override;

private:
    void highlight(PatcherComponent *canvas, bool outlet);
    void unhighlight(PatcherComponent *canvas, bool outlet);

    juce::Component::SafePointer<BoxComponent> hoveredBox;
};

} // namespace vyl::editor

#endif
