/*
 * Drawing with fills: a fill spec (vyl/jfill.h) as a context's source, a
 * solid colour or a linear gradient over a rectangle, colour transforms
 * of a spec, and a box's fill attribute painted into a rectangle.
 */
#ifndef VYL_JGRAPHICS_FILL_H
#define VYL_JGRAPHICS_FILL_H

#include "vyl/jfill.h"
#include "vyl/jgraphics_types.h"

struct dictionary;

VYL_EXTERN_C_BEGIN

/* The fill spec as g's source: null for a solid fill, else the gradient pattern
   with a reference for the caller, who destroys it after drawing. */
VYL_EXPORT t_jpattern *jgraphics_setfill_fromfillspec(t_jgraphics *g, const t_fillspec *spec, const t_rect *rect);
/* A linear gradient from (x1, y1) to (x2, y2) in units of the rectangle's
   size; a proportion other than 0.5 adds the midpoint colour there. */
VYL_EXPORT void jgraphics_gradient_with_points(t_jgraphics *g, const t_jrgba *color1, const t_jrgba *color2,
                                               const t_rect *rect, t_jpattern **pattern, double x1, double y1,
                                               double x2, double y2, double proportion);
/* The gradient across the rectangle at an angle in degrees (270: top to
   bottom, 0: left to right). */
VYL_EXPORT void jgraphics_gradient_setup(t_jgraphics *g, const t_jrgba *color1, const t_jrgba *color2,
                                         const t_rect *rect, t_jpattern **pattern, double proportion, double angle);
/* Applies "darker", "brighter", "contrasting", "contrastwith",
   "interpolated" (with "proportion"), "overlay" and "withalpha" in that
   order: to both colours of a gradient, to the colour of a solid fill. */
VYL_EXPORT void fillspec_transform(t_fillspec *spec, struct dictionary *transforms);
/* The object's fill attribute as g's source over the rectangle. */
VYL_EXPORT t_jpattern *jgraphics_attr_setfill(t_object *x, t_jgraphics *g, t_symbol *name, const t_rect *rect);
VYL_EXPORT t_jpattern *jgraphics_attr_setfill_transformed(t_object *x, t_jgraphics *g, t_symbol *name,
                                                          const t_rect *rect, struct dictionary *transforms);
/* Fills the rectangle with the object's fill attribute. */
VYL_EXPORT void jgraphics_attr_fillrect(t_object *x, t_jgraphics *g, t_symbol *name, const t_rect *rect);

VYL_EXTERN_C_END

#endif
