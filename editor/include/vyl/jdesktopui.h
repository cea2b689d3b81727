/*
 * Desktop drawing surfaces: borderless windows of their own on the screen
 * that an object paints through the drawing interface (its "paint"
 * method) and that pass the mouse to it as a box gets it.  They can fade
 * in and out.  Rectangles are in screen coordinates.  Main thread only.
 */
#ifndef VYL_JDESKTOPUI_H
#define VYL_JDESKTOPUI_H

#include "vyl/jgraphics_types.h"

VYL_EXTERN_C_BEGIN

typedef struct _jdesktopui t_jdesktopui;
typedef int32_t t_jdesktopui_flags;

/* Hidden until shown; it ends with its owner at the latest. */
VYL_EXPORT t_jdesktopui *jdesktopui_new(t_object *owner, t_jdesktopui_flags flags, t_rect *rect);
VYL_EXPORT void jdesktopui_destroy(t_jdesktopui *x);
VYL_EXPORT void jdesktopui_setvisible(t_jdesktopui *x, long visible);
VYL_EXPORT void jdesktopui_setalwaysontop(t_jdesktopui *x, long flag);
VYL_EXPORT void jdesktopui_setrect(t_jdesktopui *x, t_rect *rect);
VYL_EXPORT void jdesktopui_getrect(t_jdesktopui *x, t_rect *rect);
VYL_EXPORT void jdesktopui_setposition(t_jdesktopui *x, double left, double top);
/* Milliseconds; 0 shows or hides at once. */
VYL_EXPORT void jdesktopui_setfadetimes(t_jdesktopui *x, int fade_in_ms, int fade_out_ms);
/* The context of the paint in progress; null outside the owner's "paint". */
VYL_EXPORT t_jgraphics *jdesktopui_get_jgraphics(t_jdesktopui *x);
VYL_EXPORT void jdesktopui_redraw(t_jdesktopui *x);
/* In the surface's own coordinates. */
VYL_EXPORT void jdesktopui_redrawrect(t_jdesktopui *x, t_rect *rect);

VYL_EXTERN_C_END

#endif
