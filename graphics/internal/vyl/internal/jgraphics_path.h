/*
 * The internal side of vyl/jgraphics_path.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_JGRAPHICS_PATH_H
#define VYL_INTERNAL_JGRAPHICS_PATH_H

#include "vyl/jgraphics_path.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void jgraphics_triangle(t_jgraphics *g, double x1, double y1, double x2, double y2, double x3, double y3);
void jgraphics_piesegment(t_jgraphics *g, double xc, double yc, double radius, double angle1, double angle2, double innercircleproportionalsize);

/* Standalone paths.  Every call accepts a NULL path and then answers 0 or NULL. */
t_jpath *jgraphics_path_createstroked(t_jpath *p, double thickness, t_jgraphics_line_join join, t_jgraphics_line_cap cap);
long jgraphics_path_intersectsline(t_jpath *p, double x1, double y1, double x2, double y2);
double jgraphics_path_getlength(t_jpath *p);
void jgraphics_path_getpointalongpath(t_jpath *p, double distance, double *x, double *y);
double jgraphics_path_getnearestpoint(t_jpath *p, double x, double y, double *path_x, double *path_y);
/* The caller frees *elems with sysmem_freeptr; an empty path gives 0 and NULL. */
long jgraphics_path_getpathelems(t_jpath *p, t_jgraphics_path_elem **elems);

long jgraphics_line_intersects_rect(double x1, double y1, double x2, double y2, t_rect rect, double *ix, double *iy);
/* 1 when p and q lie strictly on the same side of the line through u and v. */
long jgraphics_points_on_same_side_of_line(double px, double py, double qx, double qy,
                                           double ux, double uy, double vx, double vy);

VYL_EXTERN_C_END

#endif
