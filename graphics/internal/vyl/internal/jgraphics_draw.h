/*
 * The internal side of vyl/jgraphics_draw.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_JGRAPHICS_DRAW_H
#define VYL_INTERNAL_JGRAPHICS_DRAW_H

#include "vyl/jgraphics_draw.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void jgraphics_fill_with_alpha(t_jgraphics *g, double alpha);
void jgraphics_fill_preserve_with_alpha(t_jgraphics *g, double alpha);
void jgraphics_stroke_with_alpha(t_jgraphics *g, double alpha);
void jgraphics_stroke_preserve_with_alpha(t_jgraphics *g, double alpha);
void jgraphics_clip(t_jgraphics *g, double x, double y, double width, double height);
/* Fills a path as appending it to an emptied current path and filling
   would, leaving the current path empty: a path kept between paints is
   then not copied at every fill. */
void jgraphics_fill_path(t_jgraphics *g, t_jpath *path);

VYL_EXTERN_C_END

#endif
