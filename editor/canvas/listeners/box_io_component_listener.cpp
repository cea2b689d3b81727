/*
 * Highlighting the inlet or outlet under the mouse and the hover mark of
 * the box under it.
 */
#include "box_io_component_listener.h"

#include "../patcher_component.h"
#include "listened_parts.h"

namespace vyl::editor {
// Marks the inlet, outlet or box under the mouse and takes the marks off again. The command key is
// checked on entering only, so a mark already made still comes off while the key is held.
void BoxIOComponentListener::highlight(PatcherComponent *canvas, bool outlet)
{
    BoxComponent *box = canvas->getMouseNearBox();
    if (box && !command_held())
        box->setHilitedInletOutlet(static_cast<int>(canvas->getMouseNearIndex()), outlet);
}

void BoxIOComponentListener::unhighlight(PatcherComponent *canvas, bool outlet)
{
    // An index of -1 stands for no highlight.
    if (BoxComponent *box = canvas->getMouseNearBox())
        box->setHilitedInletOutlet(-1, outlet);
}

void BoxIOComponentListener::mouseEnterBox(PatcherComponent *canvas)
{
    BoxComponent *box = canvas->getMouseNearBox();
    if (!box || command_held())
        return;
    box->frameHover = true;
    box->repaint();
    hoveredBox = box;
}

void BoxIOComponentListener::mouseExitBox(PatcherComponent *)
{
    // The remembered box is cleared, not the one now under the mouse, which may already be
    // another.
    if (BoxComponent *box = hoveredBox.getComponent()) {
        box->frameHover = false;
        box->repaint();
    }
    hoveredBox = nullptr;
}

} // namespace vyl::editor
