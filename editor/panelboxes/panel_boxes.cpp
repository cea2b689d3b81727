/*
 * The panel boxes, registered in the namespace "box" in every run: with a
 * view they draw themselves, without one they keep and save their
 * attributes all the same.
 */
#include "vyl/internal/panelboxes.h"

#include "panel_boxes.h"

void panelboxes_initclass(void)
{
    static bool made = false;
    if (made)
        return;
    made = true;
    vyl::editor::panels::comment_initclass();
    vyl::editor::panels::message_initclass();
    vyl::editor::panels::textbutton_initclass();
    vyl::editor::panels::rslider_initclass();
    vyl::editor::panels::imovie_initclass();
    vyl::editor::panels::tab_initclass();
    vyl::editor::panels::sornline_initclass();
    vyl::editor::panels::radiogroup_initclass();
}
