/*
 * The flat accessors of patcher views: each reads or writes the view's
 * attribute of the same name, as a message would.  Scalars read as 0 or
 * null where there is no such attribute; the rectangle answers 0, or -1
 * and stays as it was; setters answer the setter's error.
 */
#ifndef VYL_PATCHERVIEW_H
#define VYL_PATCHERVIEW_H

#include "vyl/jgeometry.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

VYL_EXPORT char patcherview_get_visible(t_object *view);
VYL_EXPORT t_kernel_err patcherview_set_visible(t_object *view, char visible);
VYL_EXPORT t_kernel_err patcherview_get_rect(t_object *view, t_rect *rect);
VYL_EXPORT t_kernel_err patcherview_set_rect(t_object *view, t_rect *rect);
VYL_EXPORT char patcherview_get_locked(t_object *view);
VYL_EXPORT t_kernel_err patcherview_set_locked(t_object *view, char locked);
VYL_EXPORT char patcherview_get_presentation(t_object *view);
VYL_EXPORT t_kernel_err patcherview_set_presentation(t_object *view, char on);
VYL_EXPORT double patcherview_get_zoomfactor(t_object *view);
VYL_EXPORT t_kernel_err patcherview_set_zoomfactor(t_object *view, double zoom);
VYL_EXPORT t_object *patcherview_get_nextview(t_object *view);
VYL_EXPORT t_object *patcherview_get_patcher(t_object *view);
VYL_EXPORT t_object *patcherview_get_topview(t_object *view);
/* The view's own "canvastoscreen" and "screentocanvas", called directly;
   their answer, or -1 for a view without them. */
VYL_EXPORT t_kernel_err patcherview_canvas_to_screen(t_object *view, double x, double y, double *sx, double *sy);
VYL_EXPORT t_kernel_err patcherview_screen_to_canvas(t_object *view, double sx, double sy, double *x, double *y);
/* Puts the text into the search field of the view's sidebar toolbar
   ("setsearchbartext"); 1 when the view's window has that field, else 0. */
VYL_EXPORT long patcherview_setsearchbartext(t_object *view, const char *text);

VYL_EXTERN_C_END

#endif
