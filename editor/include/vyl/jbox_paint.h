/*
 * What boxes draw with: the view's current drawing context (the patcher
 * view sets it at start-up; until then no box paints).
 */
#ifndef VYL_JBOX_PAINT_H
#define VYL_JBOX_PAINT_H

#include "vyl/jgraphics_types.h"

VYL_EXTERN_C_BEGIN

/* The drawing context a view set for its current paint, or null. */
VYL_EXPORT t_jgraphics *patcherview_get_jgraphics(t_object *view);

VYL_EXTERN_C_END

#endif
