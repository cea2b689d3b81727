/*
 * The mouse pointer, the cursor shown over boxes and patcher views, and
 * the attached displays.  Screen coordinates are the toolkit's logical
 * units unless a call says otherwise.  Main thread only.
 */
#ifndef VYL_JMOUSE_H
#define VYL_JMOUSE_H

#include "vyl/jgraphics_types.h"

VYL_EXTERN_C_BEGIN

/* The standard cursors; any other number is the arrow. */
typedef enum _jmouse_cursortype {
    JMOUSE_CURSOR_NONE = 0,
    JMOUSE_CURSOR_ARROW = 1,
    JMOUSE_CURSOR_WAIT = 2,
    JMOUSE_CURSOR_IBEAM = 3,
    JMOUSE_CURSOR_CROSSHAIR = 4,
    JMOUSE_CURSOR_COPYING = 5,
    JMOUSE_CURSOR_POINTINGHAND = 6,
    JMOUSE_CURSOR_DRAGGINGHAND = 7,
    JMOUSE_CURSOR_RESIZE_LEFTRIGHT = 8,
    JMOUSE_CURSOR_RESIZE_UPDOWN = 9,
    JMOUSE_CURSOR_RESIZE_FOURWAY = 10,
    JMOUSE_CURSOR_RESIZE_TOPEDGE = 11,
    JMOUSE_CURSOR_RESIZE_BOTTOMEDGE = 12,
    JMOUSE_CURSOR_RESIZE_LEFTEDGE = 13,
    JMOUSE_CURSOR_RESIZE_RIGHTEDGE = 14,
    JMOUSE_CURSOR_RESIZE_TOPLEFTCORNER = 15,
    JMOUSE_CURSOR_RESIZE_TOPRIGHTCORNER = 16,
    JMOUSE_CURSOR_RESIZE_BOTTOMLEFTCORNER = 17,
    JMOUSE_CURSOR_RESIZE_BOTTOMRIGHTCORNER = 18
} t_jmouse_cursortype;

/* Either output may be null. */
VYL_EXPORT void jmouse_getposition_global(int *x, int *y);
VYL_EXPORT void jmouse_setposition_global(int x, int y);
/* A point of a patcher view's canvas, or of a box in it. */
VYL_EXPORT void jmouse_setposition_view(t_object *patcherview, double cx, double cy);
VYL_EXPORT void jmouse_setposition_box(t_object *patcherview, t_object *box, double bx, double by);

/* The cursor over a box (in one view, or in every view of its patcher
   when no view is given), or over a view's content. */
VYL_EXPORT void jmouse_setcursor(t_object *patcherview, t_object *box, t_jmouse_cursortype type);
VYL_EXPORT void jmouse_setcursor_surface(t_object *patcherview, t_object *box, t_jsurface *surface, int xhot,
                                         int yhot);

VYL_EXPORT long jmonitor_getnumdisplays(void);
/* Display index's rectangle (its usable area when workarea is non-zero);
   all zero for an index outside the list. */
VYL_EXPORT void jmonitor_getdisplayrect(long workarea, long displayindex, t_rect *rect);
VYL_EXPORT void jmonitor_getdisplayrect_foralldisplays(long workarea, t_rect *rect);
/* The whole (workarea 0) or usable area of the display holding the point. */
VYL_EXPORT void jmonitor_getdisplayrect_forpoint(long workarea, t_rect *rect, double x, double y);
/* 1.0 for an index outside the list. */
VYL_EXPORT double jmonitor_getdisplayscalefactor(long displayindex);
VYL_EXPORT double jmonitor_getdisplayscalefactor_forpoint(double x, double y);
/* Physical (unscaled) screen points to logical ones, and back. */
VYL_EXPORT t_pt jmonitor_scale_pt(double x, double y);
VYL_EXPORT t_pt jmonitor_unscale_pt(double x, double y);

/* The patcher view whose canvas lies under the screen point, or NULL. */
VYL_EXPORT t_object *patcherview_findpatcherview(long x, long y);

VYL_EXTERN_C_END

#endif
