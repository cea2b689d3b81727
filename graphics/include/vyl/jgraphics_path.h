/*
 * Paths, shapes and geometry.  Points given to the path-building calls are
 * in user coordinates and enter the current path mapped by the user
 * transform.  Angles are radians from the positive x axis towards the
 * positive y axis (clockwise on screen).
 *
 * A call whose points are NaN, infinite, or map beyond
 * JGRAPHICS_COORDINATE_LIMIT adds nothing.
 */
#ifndef VYL_JGRAPHICS_PATH_H
#define VYL_JGRAPHICS_PATH_H

#include "vyl/jgraphics_types.h"

VYL_EXTERN_C_BEGIN

#define JGRAPHICS_COORDINATE_LIMIT 1048576.0

VYL_EXPORT void jgraphics_new_path(t_jgraphics *g);
VYL_EXPORT void jgraphics_move_to(t_jgraphics *g, double x, double y);
VYL_EXPORT void jgraphics_line_to(t_jgraphics *g, double x, double y);
VYL_EXPORT void jgraphics_curve_to(t_jgraphics *g, double x1, double y1, double x2, double y2, double x3, double y3);
VYL_EXPORT void jgraphics_rel_move_to(t_jgraphics *g, double dx, double dy);
VYL_EXPORT void jgraphics_rel_line_to(t_jgraphics *g, double dx, double dy);
VYL_EXPORT void jgraphics_rel_curve_to(t_jgraphics *g, double dx1, double dy1, double dx2, double dy2, double dx3, double dy3);
VYL_EXPORT void jgraphics_close_path(t_jgraphics *g);
VYL_EXPORT void jgraphics_get_current_point(t_jgraphics *g, double *x, double *y);
VYL_EXPORT void jgraphics_append_path(t_jgraphics *g, t_jpath *path);
VYL_EXPORT void jgraphics_path_roundcorners(t_jgraphics *g, double radius);
VYL_EXPORT t_jpath *jgraphics_copy_path(t_jgraphics *g);

VYL_EXPORT void jgraphics_rectangle(t_jgraphics *g, double x, double y, double width, double height);
VYL_EXPORT void jgraphics_rectangle_rounded(t_jgraphics *g, double x, double y, double width, double height, double ovalwidth, double ovalheight);
VYL_EXPORT void jgraphics_ellipse(t_jgraphics *g, double x, double y, double width, double height);
VYL_EXPORT void jgraphics_oval(t_jgraphics *g, double x, double y, double width, double height);
VYL_EXPORT void jgraphics_arc(t_jgraphics *g, double xc, double yc, double radius, double angle1, double angle2);
VYL_EXPORT void jgraphics_arc_negative(t_jgraphics *g, double xc, double yc, double radius, double angle1, double angle2);
VYL_EXPORT void jgraphics_ovalarc(t_jgraphics *g, double xc, double yc, double radiusx, double radiusy, double angle1, double angle2);
VYL_EXPORT void jgraphics_bubble(t_jgraphics *g, double bodyx, double bodyy, double bodywidth, double bodyheight, double cornersize,
                                 double arrowtipx, double arrowtipy, t_jgraphics_bubble_side whichside,
                                 double arrowedgeprop, double arrowwidth);

/* Standalone paths.  Every call accepts a NULL path and then answers 0 or NULL. */
VYL_EXPORT void jgraphics_path_destroy(t_jpath *p);

VYL_EXPORT long jgraphics_in_fill(t_jgraphics *g, double x, double y);
VYL_EXPORT long jgraphics_path_intersects_line(t_jgraphics *g, double x1, double y1, double x2, double y2);
VYL_EXPORT void jgraphics_fill_extents(t_jgraphics *g, double *x1, double *y1, double *x2, double *y2);
VYL_EXPORT long jgraphics_ptinrect(t_rect rect, double x, double y);
VYL_EXPORT long jgraphics_ptinroundedrect(t_rect rect, double x, double y, double ovalwidth, double ovalheight);

VYL_EXTERN_C_END

#endif
