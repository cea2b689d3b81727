/*
 * The registration of each panel box class in the namespace "box".
 */
#ifndef VYL_EDITOR_PANEL_BOXES_H
#define VYL_EDITOR_PANEL_BOXES_H

namespace vyl::editor::panels {

void comment_initclass();
void message_initclass();
void textbutton_initclass();
void rslider_initclass();
void imovie_initclass();
void tab_initclass();
void sornline_initclass();
void radiogroup_initclass(); /* editor/browser/ */

} // namespace vyl::editor::panels

#endif
