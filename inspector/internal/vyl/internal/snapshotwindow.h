/*
 * The snapshots window: a small locked patcher holding one "snapshotlistview"
 * box that lists the snapshots of one object at a time (the selected box's
 * object, or the patcher with nothing selected), normally in a patcher
 * window's sidebar.  Every request to the shown object is a message of its
 * snapshot list ("getnumsnapshots", "restore", "addsnapshot", ...); the edits
 * that take, add, delete, move and rename snapshots run inside an event
 * context of the snapshot variant, which makes them undoable.  Beside it, the
 * toolbar's "toolbarsnapshotmenu" box: a pop-up menu of the same snapshots.
 * Main thread only.
 */
#ifndef VYL_INTERNAL_SNAPSHOTWINDOW_H
#define VYL_INTERNAL_SNAPSHOTWINDOW_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Registers "snapshotlistview" (box) and "snapshotwindow" (nobox). */
void snapshotwindow_initclass(void);
/* Registers the box class "toolbarsnapshotmenu". */
void toolbarsnapshotmenu_initclass(void);

/* A window showing object (or none), hosted by owner (a sidebar that
   answers "getholder", "setdocwindowview" and "currenttabpatcherview"), or
   in a window of its own when owner is null. */
t_object *snapshotwindow_new(t_object *object, t_object *owner);
/* Shows the object (null for none): list, title and autosave control. */
void snapshotwindow_setsnapshotobject(t_object *window, t_object *object);
/* Looks at the active view's selection again and shows what it asks for. */
void snapshotwindow_checkselection(t_object *window);

t_object *snapshotwindow_getsnapshotobject(t_object *window);
t_object *snapshotwindow_getlistview(t_object *window);
t_object *snapshotwindow_getwindowpatcher(t_object *window);
t_object *snapshotwindow_getpatcherview(t_object *window);
t_object *snapshotwindow_getactiveview(t_object *window);
/* Whether a window shows the patcher when nothing is selected (shared by
   every window; 1 at start). */
char *snapshotwindow_showpatchersnapshots(void);

VYL_EXTERN_C_END

#endif
