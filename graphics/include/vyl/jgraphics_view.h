/*
 * The drawing context a view paints its objects with: a component that
 * paints on behalf of an object makes a context over its graphics, stores
 * it for the view, sends the object its paint message with the view, and
 * stores null again.
 */
#ifndef VYL_JGRAPHICS_VIEW_H
#define VYL_JGRAPHICS_VIEW_H

#include "vyl/jgraphics_types.h"

VYL_EXTERN_C_BEGIN

/* Stores the context the view's objects paint with now (null: none);
   -1 for a null view, else 0. */
VYL_EXPORT t_kernel_err patcherview_set_jgraphics(t_object *view, t_jgraphics *g);
/* The drawing context a view set for its current paint, or null. */
VYL_EXPORT t_jgraphics *patcherview_get_jgraphics(t_object *view);

VYL_EXTERN_C_END

#endif
