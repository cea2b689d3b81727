/*
 * Desktop surfaces, the pointer, cursors and displays in a build without
 * the toolkit's window module: there is no desktop, so no surface is made,
 * the pointer stays at (0, 0), no display is attached and no patcher view
 * lies under any point.
 */
#include "vyl/jdesktopui.h"
#include "vyl/jmouse.h"

t_jdesktopui *jdesktopui_new(t_object *, t_jdesktopui_flags, t_rect *)
{
    return nullptr;
}

void jdesktopui_destroy(t_jdesktopui *) {}
void jdesktopui_setvisible(t_jdesktopui *, long) {}
void jdesktopui_setalwaysontop(t_jdesktopui *, long) {}
void jdesktopui_setrect(t_jdesktopui *, t_rect *) {}

void jdesktopui_getrect(t_jdesktopui *, t_rect *rect)
{
    if (rect)
        *rect = {0, 0, 0, 0};
}

void jdesktopui_setposition(t_jdesktopui *, double, double) {}
void jdesktopui_setfadetimes(t_jdesktopui *, int, int) {}

t_jgraphics *jdesktopui_get_jgraphics(t_jdesktopui *)
{
    return nullptr;
}

void jdesktopui_redraw(t_jdesktopui *) {}
void jdesktopui_redrawrect(t_jdesktopui *, t_rect *) {}

void jmouse_getposition_global(int *x, int *y)
{
    if (x)
        *x = 0;
    if (y)
        *y = 0;
}

void jmouse_setposition_global(int, int) {}
void jmouse_setposition_view(t_object *, double, double) {}
void jmouse_setposition_box(t_object *, t_object *, double, double) {}
void jmouse_setcursor(t_object *, t_object *, t_jmouse_cursortype) {}
void jmouse_setcursor_surface(t_object *, t_object *, t_jsurface *, int, int) {}

t_object *patcherview_findpatcherview(long, long)
{
    return nullptr;
}

long jmonitor_getnumdisplays(void)
{
    return 0;
}

void jmonitor_getdisplayrect(long, long, t_rect *rect)
{
    if (rect)
        *rect = {0, 0, 0, 0};
}

void jmonitor_getdisplayrect_foralldisplays(long, t_rect *rect)
{
    if (rect)
        *rect = {0, 0, 0, 0};
}

void jmonitor_getdisplayrect_forpoint(long, t_rect *rect, double, double)
{
    if (rect)
        *rect = {0, 0, 0, 0};
}

double jmonitor_getdisplayscalefactor(long)
{
    return 1.0;
}

double jmonitor_getdisplayscalefactor_forpoint(double, double)
{
    return 1.0;
}

t_pt jmonitor_scale_pt(double x, double y)
{
    return {x, y};
}

t_pt jmonitor_unscale_pt(double x, double y)
{
    return {x, y};
}
