/*
 * The internal side of vyl/jbox_paint.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_JBOX_PAINT_H
#define VYL_INTERNAL_JBOX_PAINT_H

#include "vyl/jbox_paint.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The drawing context a view set for its current paint, or null. */
void jbox_set_patcherview_jgraphics_hook(t_jgraphics *(*get)(t_object *view));

/* Draws the text at the largest size from maxsize down to minsize (steps
   of 1) whose measure fits the rectangle less `inset` times its sides;
   nothing when no size fits or maxsize < minsize. */
void jgraphics_textbox(t_jgraphics *g, char *text, t_rect *rect, t_jrgba *color, long justification,
                       t_symbol *fontname, long slant, long weight, double inset, double minsize,
                       double maxsize);

VYL_EXTERN_C_END

#endif
