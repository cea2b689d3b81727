/*
 * The SVG button box "svgcolor" (on the window toolkit): an SVG image as a
 * button, recoloured per state.
 */
#ifndef VYL_INTERNAL_SVGCOLOR_H
#define VYL_INTERNAL_SVGCOLOR_H

void svgcolor_initclass(void);

#endif
