/*
 * The internal side of vyl/jbox_paint.h: a text drawn as large as it fits
 * in a rectangle.
 */
#ifndef VYL_INTERNAL_JBOX_PAINT_H
#define VYL_INTERNAL_JBOX_PAINT_H

#include "vyl/jbox_paint.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Draws the text at the largest size from maxsize down to minsize (steps
   of 1) whose measure fits the rectangle less `inset` times its sides;
   nothing when no size fits or maxsize < minsize. */
void jgraphics_textbox(t_jgraphics *g, char *text, t_rect *rect, t_jrgba *color, long justification,
                       t_symbol *fontname, long slant, long weight, double inset, double minsize,
                       double maxsize);

VYL_EXTERN_C_END

#endif
