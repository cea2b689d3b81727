/*
 * The step popup "lessondesc": a small floating patcher beside the work
 * patcher's canvas with the introduction (step -1), a step's description
 * (1 to n) or the completion panel (1000) with Save, Close and Replay.
 */
#ifndef VYL_INTERNAL_LESSONDESC_H
#define VYL_INTERNAL_LESSONDESC_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

enum { LESSONDESC_INTRO = -1, LESSONDESC_COMPLETED = 1000 };

void lessondesc_initclass(void);
/* A popup following the owner view, shown at once; the player is told of
   its clicks. */
t_object *lessondesc_new(t_object *ownerview, t_object *player, long step, t_symbol *text, long offset);
/* The popup's size for a step and its text (a step's height counts the
   text's lines at the given line height). */
void lessondesc_size(long step, long lines, double lineheight, double *width, double *height);
/* The shared offset of later popups from the owner view (x from its right
   edge, y from its top), and setting it (what dragging a popup does). */
void lessondesc_getoffset(double *x, double *y);
void lessondesc_setoffset(double x, double y);
/* Where a popup of the given size goes beside an owner view at (vx, vy)
   with the horizontal offset. */
void lessondesc_place(long step, double vx, double vy, long offset, double width, double *x, double *y);

/* Dragging a popup by its title bar: the start remembers the popup view's
   place, each move puts it the whole-pixel distance away and keeps the
   shared offset for later popups. */
void lessondesc_dragstart(t_object *popup);
void lessondesc_dragmove(t_object *popup, double dx, double dy);

VYL_EXTERN_C_END

#endif
