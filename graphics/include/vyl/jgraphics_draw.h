/*
 * Filling, stroking, painting and clipping the current path with the
 * current source, the stroke settings of the current state, and the fast
 * calls that paint the state's last solid colour without path or source.
 */
#ifndef VYL_JGRAPHICS_DRAW_H
#define VYL_JGRAPHICS_DRAW_H

#include "vyl/jgraphics_types.h"

VYL_EXTERN_C_BEGIN

/* A NaN, infinite or negative width changes nothing. */
VYL_EXPORT void jgraphics_set_line_width(t_jgraphics *g, double width);
VYL_EXPORT double jgraphics_get_line_width(t_jgraphics *g);
VYL_EXPORT void jgraphics_set_line_cap(t_jgraphics *g, t_jgraphics_line_cap cap);
VYL_EXPORT t_jgraphics_line_cap jgraphics_get_line_cap(t_jgraphics *g);
VYL_EXPORT void jgraphics_set_line_join(t_jgraphics *g, t_jgraphics_line_join join);
VYL_EXPORT t_jgraphics_line_join jgraphics_get_line_join(t_jgraphics *g);
VYL_EXPORT void jgraphics_set_fill_rule(t_jgraphics *g, t_jgraphics_fill_rule rule);
VYL_EXPORT t_jgraphics_fill_rule jgraphics_get_fill_rule(t_jgraphics *g);
/* A count of 0 or less makes lines solid.  Lengths that are negative, NaN
   or infinite, or that add up to 0, are refused and change nothing. */
VYL_EXPORT void jgraphics_set_dash(t_jgraphics *g, const double *lengths, int count, double offset);

VYL_EXPORT void jgraphics_fill(t_jgraphics *g);
VYL_EXPORT void jgraphics_fill_preserve(t_jgraphics *g);
VYL_EXPORT void jgraphics_stroke(t_jgraphics *g);
VYL_EXPORT void jgraphics_stroke_preserve(t_jgraphics *g);
VYL_EXPORT void jgraphics_paint(t_jgraphics *g);
VYL_EXPORT void jgraphics_paint_with_alpha(t_jgraphics *g, double alpha);

VYL_EXPORT void jgraphics_rectangle_fill_fast(t_jgraphics *g, double x, double y, double width, double height);
VYL_EXPORT void jgraphics_rectangle_draw_fast(t_jgraphics *g, double x, double y, double width, double height, double linewidth);
VYL_EXPORT void jgraphics_line_draw_fast(t_jgraphics *g, double x1, double y1, double x2, double y2, double linewidth);
VYL_EXPORT void jgraphics_diagonal_line_fill(t_jgraphics *g, double pixels, double x, double y, double width, double height);

VYL_EXTERN_C_END

#endif
