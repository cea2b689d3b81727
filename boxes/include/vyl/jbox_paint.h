/*
 * What boxes draw with: the view's current drawing context (the patcher
 * view fills the hook at start-up; until then no box paints), and a text
 * drawn as large as it fits in a rectangle.
 */
#ifndef VYL_JBOX_PAINT_H
#define VYL_JBOX_PAINT_H

#include "vyl/jgraphics_types.h"

VYL_EXTERN_C_BEGIN

/* The drawing context a view set for its current paint, or null. */
VYL_EXPORT t_jgraphics *patcherview_get_jgraphics(t_object *view);
VYL_EXPORT void jbox_set_patcherview_jgraphics_hook(t_jgraphics *(*get)(t_object *view));

/* Draws the text at the largest size from maxsize down to minsize (steps
   of 1) whose measure fits the rectangle less `inset` times its sides;
   nothing when no size fits or maxsize < minsize. */
VYL_EXPORT void jgraphics_textbox(t_jgraphics *g, char *text, t_rect *rect, t_jrgba *color, long justification,
                                  t_symbol *fontname, long slant, long weight, double inset, double minsize,
                                  double maxsize);

VYL_EXTERN_C_END

#endif
