/*
 * The Console window controller "vylwindowcontroller": it makes a small
 * locked patcher holding the viewer box "thevylviewer" bound to the global
 * console store, answers the Console's commands, keeps the stand-alone
 * window's rectangle for the preferences and follows the window it sits
 * in.  One stand-alone controller per application; one per patcher window
 * whose sidebar shows the Console.  Main thread only.
 */
#ifndef VYL_EDITOR_CONSOLE_VYLWINDOWCONTROLLER_H
#define VYL_EDITOR_CONSOLE_VYLWINDOWCONTROLLER_H

#include "vyl/internal/editor.h"
#include "vyl/types.h"

typedef struct _vylwindowcontroller t_vylwindowcontroller;
typedef struct _vylviewerbox t_vylviewerbox;
typedef struct _searchrow t_searchrow;

/* Registers the class in "nobox"; once. */
void vylwindowcontroller_initclass(void);

t_vylwindowcontroller *vylwindowcontroller_new(long insidebar);
/* Makes the view of the controller's patcher the first time (shown in a
   window of its own unless in a sidebar), shows it later; the view. */
t_object *vylwindowcontroller_vis(t_vylwindowcontroller *x, long insidebar);
/* A controller for a sidebar pane, shown; its view. */
t_object *vylwindowcontroller_drawer(void);
t_object *vylwindowcontroller_getstandalonepatcher(void);
t_object *vylwindowcontroller_getpatcher(t_vylwindowcontroller *x);
t_vylviewerbox *vylwindowcontroller_getviewer(t_vylwindowcontroller *x);
/* The stand-alone controller's font, or any controller's viewer's. */
void vylwindowcontroller_setfont(t_vylwindowcontroller *x, t_symbol *name, double size);
/* A move or resize of the stand-alone window's component. */
void vylwindowcontroller_updaterect(t_vylwindowcontroller *x, void *component, long resized);

/* The width and height of the controller's view; false without one. */
bool vylwindowcontroller_getviewsize(t_vylwindowcontroller *x, double *width, double *height);
/* The search rows, top first, and a row's place among them. */
long vylwindowcontroller_searchrowcount(t_vylwindowcontroller *x);
t_searchrow *vylwindowcontroller_searchrow(t_vylwindowcontroller *x, long index);
long vylwindowcontroller_searchrowindex(t_vylwindowcontroller *x, t_searchrow *row);
/* Set while a search row's menu is up, so a second press opens none. */
char *vylwindowcontroller_menubusy(t_vylwindowcontroller *x);
/* The command target of the application's active window, or null. */
t_object *vylwindowcontroller_activepatcherview(void);
/* The view of the current tab of the window whose sidebar holds the
   controller; null outside a sidebar. */
t_object *vylwindowcontroller_getactivepatcherview(t_vylwindowcontroller *x);
t_object *vylwindowcontroller_getwind(t_vylwindowcontroller *x);
/* Replaces every search row by one of the criterion and object. */
void vylwindowcontroller_filter_helper(t_vylwindowcontroller *x, long criterion, t_object *value);
/* Opens the sidebar Console of the object's patcher's window, filtered to
   the object's output. */
void vylwindow_showoutput(t_object *x);

#endif
