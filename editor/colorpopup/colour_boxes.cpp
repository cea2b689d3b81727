/*
 * The colour popup's boxes, registered in the namespace "box" in every
 * run: the hue strip "sw2", the shade field "sw3", the variation row
 * "sw4", the palette grid "sw5" and the slider "slider".  Without a view
 * they keep and save their attributes and draw nothing.
 */
#include "vyl/internal/colourboxes.h"

#include "colour_boxes.h"

void colourboxes_initclass(void)
{
    vyl::editor::colourboxes::huestrip_initclass();
    vyl::editor::colourboxes::shadefield_initclass();
    vyl::editor::colourboxes::variationrow_initclass();
    vyl::editor::colourboxes::colourgrid_initclass();
    vyl::editor::colourboxes::slider_initclass();
}
