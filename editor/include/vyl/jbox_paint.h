/*
 * What boxes draw with: the view's current drawing context
 * (vyl/jgraphics_view.h), and named layers, a box's painting cached as an
 * image per box, name and view.
 */
#ifndef VYL_JBOX_PAINT_H
#define VYL_JBOX_PAINT_H

#include "vyl/jgraphics_types.h"
#include "vyl/jgraphics_view.h"

VYL_EXTERN_C_BEGIN

/* ---- Layers ----
   In a paint method: when jbox_start_layer answers a context, draw the
   layer into it (box units) and call jbox_end_layer; then, in every case,
   jbox_paint_layer where the layer belongs.  A width or height of 0 is the
   box's own in that view. */
VYL_EXPORT t_jgraphics *jbox_start_layer(t_object *box, t_object *view, t_symbol *name, double width, double height);
/* 0, or -1 when an argument, the layer or its open context is missing. */
VYL_EXPORT t_kernel_err jbox_end_layer(t_object *box, t_object *view, t_symbol *name);
/* 0, or -1 when an argument, the layer, its image or the view's drawing
   context is missing. */
VYL_EXPORT t_kernel_err jbox_paint_layer(t_object *box, t_object *view, t_symbol *name, double x, double y);
/* With a null view, every view of the box's patcher; with a null name,
   every layer of the box.  The answer of the last view asked, 0 without. */
VYL_EXPORT t_kernel_err jbox_invalidate_layer(t_object *box, t_object *view, t_symbol *name);
VYL_EXPORT t_kernel_err jbox_remove_layer(t_object *box, t_object *view, t_symbol *name);

VYL_EXTERN_C_END

#endif
