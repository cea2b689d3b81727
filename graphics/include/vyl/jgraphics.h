/*
 * The drawing interface: drawing contexts, their saved states and groups,
 * the basic image-surface calls, the transform of the current state, 2-D
 * matrices and the interface's start-up entries.  Colours, sources, paths
 * and drawing have headers of their own, all included here.
 *
 * A context keeps a current path (in path coordinates: the user transform is
 * applied to every point as it is added), a current state and a stack of
 * saved states; the path is drawn into the state's surface through the
 * state's base transform.  Contexts, surfaces and patterns are released
 * with their "_destroy" call; "_reference" adds a reference.
 */
#ifndef VYL_JGRAPHICS_H
#define VYL_JGRAPHICS_H

#include "vyl/jgraphics_types.h"

VYL_EXTERN_C_BEGIN

/* Contexts.  jgraphics_create(NULL) draws into a private 1 x 1 surface. */
VYL_EXPORT t_jgraphics *jgraphics_create(t_jsurface *target);
VYL_EXPORT t_jgraphics *jgraphics_create_zoomed(t_jsurface *target, double zoom);
VYL_EXPORT t_jgraphics *jgraphics_reference(t_jgraphics *g);
VYL_EXPORT void jgraphics_destroy(t_jgraphics *g);
VYL_EXPORT t_jsurface *jgraphics_get_target(t_jgraphics *g);
VYL_EXPORT void jgraphics_save(t_jgraphics *g);
VYL_EXPORT void jgraphics_restore(t_jgraphics *g);
VYL_EXPORT void jgraphics_push_group(t_jgraphics *g);
VYL_EXPORT t_jpattern *jgraphics_pop_group(t_jgraphics *g);
VYL_EXPORT void jgraphics_pop_group_to_source(t_jgraphics *g);
VYL_EXPORT t_jsurface *jgraphics_pop_group_surface(t_jgraphics *g);
VYL_EXPORT t_jsurface *jgraphics_get_group_target(t_jgraphics *g);

/* Surfaces.  A width or height of 0 becomes 1; a negative size, or one
   beyond JGRAPHICS_SURFACE_MAX_SIDE or JGRAPHICS_SURFACE_MAX_PIXELS, gives
   NULL. */
#define JGRAPHICS_SURFACE_MAX_SIDE 32768
#define JGRAPHICS_SURFACE_MAX_PIXELS (1L << 27)
VYL_EXPORT t_jsurface *jgraphics_image_surface_create(t_jgraphics_format format, int width, int height);
VYL_EXPORT t_jsurface *jgraphics_surface_reference(t_jsurface *s);
VYL_EXPORT void jgraphics_surface_destroy(t_jsurface *s);

/* The user transform of the current state.  Calls with a NaN or infinite
   number change nothing. */
VYL_EXPORT void jgraphics_translate(t_jgraphics *g, double tx, double ty);
VYL_EXPORT void jgraphics_scale(t_jgraphics *g, double sx, double sy);
VYL_EXPORT void jgraphics_rotate(t_jgraphics *g, double angle);
VYL_EXPORT void jgraphics_transform(t_jgraphics *g, const t_jmatrix *matrix);
VYL_EXPORT void jgraphics_set_matrix(t_jgraphics *g, const t_jmatrix *matrix);
VYL_EXPORT void jgraphics_get_matrix(t_jgraphics *g, t_jmatrix *matrix);
VYL_EXPORT void jgraphics_identity_matrix(t_jgraphics *g);
VYL_EXPORT void jgraphics_user_to_device(t_jgraphics *g, double *x, double *y);
VYL_EXPORT void jgraphics_device_to_user(t_jgraphics *g, double *x, double *y);

/* Matrices.  The in-place operations append theirs after the matrix. */
VYL_EXPORT void jgraphics_matrix_init(t_jmatrix *m, double xx, double yx, double xy, double yy, double x0, double y0);
VYL_EXPORT void jgraphics_matrix_init_identity(t_jmatrix *m);
VYL_EXPORT void jgraphics_matrix_init_translate(t_jmatrix *m, double tx, double ty);
VYL_EXPORT void jgraphics_matrix_init_scale(t_jmatrix *m, double sx, double sy);
VYL_EXPORT void jgraphics_matrix_init_rotate(t_jmatrix *m, double angle);
VYL_EXPORT void jgraphics_matrix_translate(t_jmatrix *m, double tx, double ty);
VYL_EXPORT void jgraphics_matrix_scale(t_jmatrix *m, double sx, double sy);
VYL_EXPORT void jgraphics_matrix_rotate(t_jmatrix *m, double angle);
VYL_EXPORT void jgraphics_matrix_invert(t_jmatrix *m);
VYL_EXPORT void jgraphics_matrix_multiply(t_jmatrix *result, const t_jmatrix *a, const t_jmatrix *b);
VYL_EXPORT void jgraphics_matrix_transform_point(const t_jmatrix *m, double *x, double *y);

/* Rounds to the nearest integer after adding 1.5e-8, so halves round up;
   NaN gives 0 and values beyond the 32-bit range give its nearest end. */
VYL_EXPORT int jgraphics_round(double value);

/* Start-up and entries kept for plug-ins. */
VYL_EXPORT void jgraphics_init(void);
VYL_EXPORT void jgraphics_cleanup(void);
VYL_EXPORT long jgraphics_system_canantialiastexttotransparentbg(void);
VYL_EXPORT void jgraphics_setscrollmultiplier(double multiplier);
VYL_EXPORT void jgraphics_setwindowrefreshperiod(long period);
VYL_EXPORT void jgraphics_setdebugrepaints(long flag);
VYL_EXPORT void jgraphics_setcoalescerepaintrectangles(long flag);
VYL_EXPORT void jgraphics_settriggerrepaintsfrommainthread(long flag);

VYL_EXTERN_C_END

#include "vyl/jgraphics_color.h"
#include "vyl/jgraphics_pattern.h"
#include "vyl/jgraphics_path.h"
#include "vyl/jgraphics_draw.h"
#include "vyl/jgraphics_font.h"
#include "vyl/jgraphics_textlayout.h"
#include "vyl/jgraphics_util.h"
#include "vyl/jgraphics_image.h"
#include "vyl/jgraphics_svg.h"
#include "vyl/jgraphics_view.h"

#endif
