/*
 * The internal side of vyl/patcherview.h: the patcher view class
 * "patcherview" of the editor (built with the window toolkit only), its
 * start-up and shutdown, showing, geometry, zoom steps, image export and
 * the insertion of new object boxes.
 */
#ifndef VYL_INTERNAL_PATCHERVIEW_H
#define VYL_INTERNAL_PATCHERVIEW_H

#include "vyl/jgraphics_types.h"
#include "vyl/patcherview.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The toolkit's shared parts for every view (the application's
   look-and-feel as the desktop's default, the tooltip window), made before
   the class; taken down again at shutdown, with the menu layer. */
void patcherview_initjuce(void);
void patcherview_uninitjuce(void);
/* Registers "patcherview" in "nobox" once. */
void patcherview_initclass(void);
/* Registers the sidebar controller "drawercontroller" in "nobox" once. */
void drawercontroller_initclass(void);
/* The sidebar controller's tabs: the tab shown when none is asked for
   ("Inspector" when the view can inspect, else the Console's), a click on
   a tab, showing the Console's tab, and asking the controller's view to
   show a view in its drawer. */
t_symbol *drawercontroller_defaulttab(t_object *controller);
void drawercontroller_clicked(t_object *controller, t_symbol *tab);
void drawercontroller_vylwindow(t_object *controller);
/* Shows the inspector of the selection of the view's current tab in the
   drawer; with `editname` it starts editing the scripting name. */
void drawercontroller_inspector(t_object *controller, long editname);
/* Shows the reference sidebar of the selection of the view's current tab
   (without one, of the patcher's file) in the drawer; the second form
   shows the named class ("showreference" of the controller). */
void drawercontroller_reference(t_object *controller);
void drawercontroller_showreference(t_object *controller, t_symbol *name);
/* The Search tab: the search panel, made on first use and kept. */
void drawercontroller_search(t_object *controller);
/* The Lessons tab: a lesson browser made on first use. */
void drawercontroller_lessons(t_object *controller);
/* The Mappings tab: the mapping window of the current tab's patcher, made
   on first use by the maker the parameters give (none: the tab is only
   recorded as chosen). */
void drawercontroller_mappings(t_object *controller);
void drawercontroller_set_mappings_maker(t_object *(*maker)(t_object *patcher));
void drawercontroller_openview(t_object *controller, t_object *view);
/* The Snapshots tab: the snapshots window of the current tab's patcher, made
   on first use, shown in the drawer. */
void drawercontroller_snapshots(t_object *controller);

/* Shows the view; front non-zero also brings its window to the front and
   gives it the keyboard focus. */
void patcherview_dovisible(t_object *view, t_atom_long front);
/* Shows the window's view and makes the view's tab current: 0, or -1
   when the view has no window or no tab in its window's frame (the
   caller then shows it with "vis"). */
long patcherview_showtab(t_object *view);
/* Hides the view. */
void patcherview_invis(t_object *view);

/* The nine zoom steps in percent, shared by every view. */
void patcherview_get_zoomtable(t_object *view, long *count, const int **values);
/* The canvas rectangle the viewport shows. */
void patcherview_getvisiblecanvasrect(t_object *view, t_rect *rect);
/* Zooms and scrolls so that the canvas rectangle fills the viewport. */
void patcherview_setvisiblecanvasrect(t_object *view, t_rect *rect);
void patcherview_getviewspan(t_object *view, t_rect *rect);
/* The canvas's (or tab bar's) place on the screen, and its setting through
   the window; the window's place, and its setting.  An owner with a method
   of the same name that answers non-zero takes each over. */
void patcherview_getrect(t_object *view, t_rect *rect);
void patcherview_setrect(t_object *view, t_rect *rect);
void patcherview_getwindowrect(t_object *view, t_rect *rect);
void patcherview_setwindowrect(t_object *view, t_rect *rect);
/* Switches presentation mode and tells the patcher's other views. */
void patcherview_setpresentation(t_object *view, long on);
/* The view's clients hear that its "title" changed. */
void patcherview_updatetitle(t_object *view);

/* Writes the view as a PNG file (name null: asks for one) at dpi (0 or
   less: the preference "export_dpi") of the canvas rectangle (empty: the
   selection, else everything). */
void patcherview_doexportimage(t_object *view, t_symbol *name, t_atom_long dpi, t_rect *rect);
/* The view rendered at the whole-number zoom dpi / 72 (at least 1), or
   null; the caller destroys it. */
t_jsurface *patcherview_getexportimagesurface_ex(t_object *view, t_atom_long dpi, long count, t_object **boxes,
                                                 char selectedonly, char flag, t_rect *rect);

/* An empty object box at the canvas point ((0, 0): the centre of the
   visible canvas), its text being edited; the box or null. */
t_object *patcherview_newobjectbox(t_object *view, t_pt point);
/* Zooms the view's canvas to the factor, keeping the canvas point where it
   shows (a pinch); zoomIn only tells which way it went. */
void patcherview_zoom_aroundpoint(t_object *view, long zoomIn, t_pt *point, double zoom);
/* The audio mixer's owner object of the view's top patcher (its obex
   entry "mixerpatcherowner", which the audio engine stores), or null. */
t_object *patcherview_getmixerpatcherowner(t_object *view);
/* Makes the boxes the atoms name (box ids, monikers or boxes) seen on the
   canvas: without tinge their span is revealed (flag1: scroll to it,
   flag2: animated); with it each box may take the tinge itself
   ("tingeaction" with its action atom), the others' span is tinged, and
   with report the persistent tinge is answered.  Null otherwise. */
void *patcherview_showboxes(t_object *view, long count, t_atom *atoms, t_atom *actions, long flag1, long flag2,
                            long tinge, long report);
t_object *patcherview_inserttextobj_autocomplete(t_object *view, long argc, t_atom *argv, long complete, t_pt point);
/* One box from a box dictionary, as one undoable edit of the controller. */
void patcherview_doinsert(t_object *view, t_object *boxdictionary);
/* An object box of the class at the centre of the visible canvas, selected,
   as one undoable edit; the box or null. */
t_object *patcherview_insertincenter(t_object *view, t_symbol *name);

/* Adds a command to the view class with the view's dispatcher; flags bit
   0: it acts on the window's root view. */
void patcherview_addcommand(t_class *c, method handler, method enabler, const char *name, long flags);
/* Non-zero when the command is enabled for the view. */
long patcherview_updatecommand(t_object *view, t_symbol *name);
/* A sidebar tab of the view's window: the tab function (given the window
   view's drawer controller and the argument) opens the drawer on it, but
   when the drawer is open on the tab named `tabname` already it closes,
   unless `force`. */
typedef void (*t_sidebartab_function)(t_object *controller, void *argument);
void patcherview_togglesidebar(t_object *view, t_sidebartab_function tab, void *argument, t_symbol *tabname,
                               long force);
/* The enabler of a sidebar tab's command: 0 without a frame or in a window
   that cannot grow, with `needselection` without a selected box, or with
   `needcanedit` in a view that cannot be edited.  While the drawer is open
   on the tab it answers 1, sets *isopen (when given) and, with `setcheck`,
   ticks the command; otherwise, with `setcheck`, the tick goes. */
long patcherview_sidebartab_enable(t_object *view, t_symbol *command, t_symbol *tabname, long needselection,
                                   long *isopen, long setcheck, long needcanedit);
/* 1 when the view's patcher tree has a parameter hub ("showparameters"). */
long patcherview_showparameters_enable(t_object *view);
/* 1 when the toolbar shows the command, 0 when it hides it. */
long patcherview_toolbarcommandvisible(t_object *view, t_symbol *name, long useexclusions);
void patcherview_updatevisibletoolbarcommands(t_object *view);
/* Hands the window object to its native peer for the peer's event
   contexts. */
void patcherview_seteventcontextparam(t_object *view, t_object *window);

/* The view's "tabmenu" and "tabmenu_result": fills a tab's menu from the
   interface's "tab_actionmenu" (listOut gets the enumerated lists, which
   the caller frees once the choice has run), and sends the command of the
   chosen item, with its element as one object atom.  The tab's name is
   not used. */
void tabmenu_popup(t_object *view, t_symbol *tabName, struct _jpopupmenu *menu, void **listOut);
void tabmenu_result(t_object *view, t_symbol *tabName, struct _jpopupmenu *menu, long choice);

VYL_EXTERN_C_END

#endif
