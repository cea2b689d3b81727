/*
 * The circular box menu's button: the area at a box's left edge where a
 * press would open it, and its logo circle.  Opening the menu itself
 * (built from the interface's "modifymenu") is not
 * here yet: show does nothing.
 */
#ifndef VYL_EDITOR_POST_CIRCULAR_MENU_H
#define VYL_EDITOR_POST_CIRCULAR_MENU_H

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/types.h"

namespace vyl::editor {

class BoxComponent;
class PatcherComponent;

struct PostCircularMenu {
    /* Whether the event's point lies in the button area of the box. */
    static bool isPointOverButton(BoxComponent *box, const juce::MouseEvent &e);
    /* The circle at (position, position), size across, with its arrow. */
    static void paintLogoCircle(juce::Graphics &g, int position, int size, bool highlighted, bool pressed);
    static void show(BoxComponent *box, PatcherComponent *canvas);
};

} // namespace vyl::editor

#endif
