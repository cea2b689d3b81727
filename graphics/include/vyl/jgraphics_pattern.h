/*
 * Sources and patterns.  Whatever a context draws takes its colour from the
 * current state's source: a reference-counted solid, surface or gradient
 * pattern.  Solid colours set on a context pass through the state's colour
 * transform first.
 */
#ifndef VYL_JGRAPHICS_PATTERN_H
#define VYL_JGRAPHICS_PATTERN_H

#include "vyl/jgraphics_types.h"

/* Patterns are built by create calls that take no context, adjusted through their stops, extend
   mode and matrix, and then made a context's source for the drawing that follows. The direct
   source calls take a colour or a surface instead, so the caller has no pattern to manage.
   Ownership is counted: the reference from a create call and each added one need their own
   destroy. */
VYL_EXTERN_C_BEGIN

VYL_EXPORT t_jpattern *jgraphics_pattern_create_rgba(double red, double green, double blue, double alpha);
VYL_EXPORT t_jpattern *jgraphics_pattern_create_for_surface(t_jsurface *surface);
/* Gradients with a NaN or infinite coordinate give NULL. */
VYL_EXPORT t_jpattern *jgraphics_pattern_create_linear(double x1, double y1, double x2, double y2);
/* Each circle is given as its centre and then its radius. The NULL result for bad coordinates
   applies here too, so test it before adding stops. */
VYL_EXPORT t_jpattern *jgraphics_pattern_create_radial(double x1, double y1, double r1, double x2, double y2, double r2);
VYL_EXPORT void jgraphics_pattern_add_color_stop_rgba(t_jpattern *p, double offset, double red, double green, double blue, double alpha);
/* No colour is passed, so what this adds can only come from colours already in the pattern; add
   the end colours first. */
VYL_EXPORT void jgraphics_pattern_add_color_for_proportion(t_jpattern *p, double proportion);
/* This adds a holder and makes no copy, so a later change of matrix, extend or stops through one
   holder reaches the others. */
VYL_EXPORT t_jpattern *jgraphics_pattern_reference(t_jpattern *p);
VYL_EXPORT void jgraphics_pattern_destroy(t_jpattern *p);
VYL_EXPORT t_jgraphics_pattern_type jgraphics_pattern_get_type(t_jpattern *p);
VYL_EXPORT void jgraphics_pattern_set_extend(t_jpattern *p, t_jgraphics_pattern_extend extend);
VYL_EXPORT t_jgraphics_pattern_extend jgraphics_pattern_get_extend(t_jpattern *p);
VYL_EXPORT void jgraphics_pattern_set_matrix(t_jpattern *p, const t_jmatrix *matrix);
VYL_EXPORT void jgraphics_pattern_get_matrix(t_jpattern *p, t_jmatrix *matrix);
VYL_EXPORT void jgraphics_pattern_translate(t_jpattern *p, double tx, double ty);
VYL_EXPORT void jgraphics_pattern_scale(t_jpattern *p, double sx, double sy);
VYL_EXPORT void jgraphics_pattern_rotate(t_jpattern *p, double angle);
VYL_EXPORT void jgraphics_pattern_identity_matrix(t_jpattern *p);
VYL_EXPORT t_jsurface *jgraphics_pattern_get_surface(t_jpattern *p);

VYL_EXPORT void jgraphics_set_source(t_jgraphics *g, t_jpattern *p);
VYL_EXPORT void jgraphics_set_source_rgba(t_jgraphics *g, double red, double green, double blue, double alpha);
VYL_EXPORT void jgraphics_set_source_jrgba(t_jgraphics *g, const t_jrgba *c);
/* There is no alpha argument here; use the rgba form for a translucent source. */
VYL_EXPORT void jgraphics_set_source_rgb(t_jgraphics *g, double red, double green, double blue);
VYL_EXPORT void jgraphics_set_source_surface(t_jgraphics *g, t_jsurface *surface, double x, double y);
VYL_EXPORT void jgraphics_set_source_shared(t_jgraphics *g);
VYL_EXPORT void jgraphics_scale_source_rgba(t_jgraphics *g, double red, double green, double blue, double alpha);
VYL_EXPORT void jgraphics_translate_source_rgba(t_jgraphics *g, double red, double green, double blue, double alpha);

VYL_EXTERN_C_END

#endif
