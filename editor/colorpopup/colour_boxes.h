/*
 * The boxes the colour popup builds its window from, besides the shared
 * ones: each class's registration.
 */
#ifndef VYL_EDITOR_COLORPOPUP_COLOUR_BOXES_H
#define VYL_EDITOR_COLORPOPUP_COLOUR_BOXES_H

namespace vyl::editor::colourboxes {

void huestrip_initclass();
void shadefield_initclass();
void variationrow_initclass();
void colourgrid_initclass();
void slider_initclass();

} // namespace vyl::editor::colourboxes

#endif
