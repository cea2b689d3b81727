/*
 * Highlighting the inlet or outlet under the mouse and the hover mark of
 * the box under it.
 */
#include "box_io_component_listener.h"

#include "../mouse_modifiers.h"
#include "../patcher_component.h"

namespace vyl::editor {
namespace {

bool command_held()
{
    return held(modifiers_of(juce::ModifierKeys::currentModifiers), MODIFIER_COMMAND);
}

BoxComponent *box_under_mouse(PatcherComponent *canvas)
{
    return dynamic_cast<BoxComponent *>(canvas->getMouseNearComponent());
}

} // namespace

void BoxIOComponentListener::highlight(PatcherComponent *canvas, bool outlet)
{
    BoxComponent *box = box_under_mouse(canvas);
    if (box && !command_held())
        box->setHilitedInletOutlet(static_cast<int>(canvas->getMouseNearIndex()), outlet);
}

void BoxIOComponentListener::unhighlight(PatcherComponent *canvas, bool outlet)
{
    if (BoxComponent *box = box_under_mouse(canvas))
        box->setHilitedInletOutlet(-1, outlet);
}

void BoxIOComponentListener::mouseEnterBox(PatcherComponent *canvas)
{
    BoxComponent *box = box_under_mouse(canvas);
    if (!box || command_held())
        return;
    box->frameHover = true;
    box->repaint();
    hoveredBox = box;
}

void BoxIOComponentListener::mouseExitBox(PatcherComponent *)
{
    if (BoxComponent *box = hoveredBox.getComponent()) {
        box->frameHover = false;
        box->repaint();
    }
    hoveredBox = nullptr;
}

} // namespace vyl::editor
