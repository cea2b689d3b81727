/*
 * The console viewer box "vylviewerbox": a box that shows console rows
 * through its row model and, in each patcher view, an event viewer
 * component.  The Console window and its sidebar panes show the global
 * store in one; placed in a patcher with "globalvylwindow" 0 it keeps a
 * store of its own and posts every message it receives there.  Main
 * thread only.
 */
#ifndef VYL_EDITOR_CONSOLE_VYLVIEWERBOX_H
#define VYL_EDITOR_CONSOLE_VYLVIEWERBOX_H

#include <vector>

#include "vyl/internal/console.h"
#include "vyl/types.h"

class VylWindowEventViewerModel;
class EventViewerComponent;

typedef struct _vylviewerbox t_vylviewerbox;

/* Registers the class in the "box" namespace; once. */
void vylviewerbox_initclass(void);

VylWindowEventViewerModel *vylviewerbox_model(t_vylviewerbox *x);
EventViewerComponent *vylviewerbox_component(t_vylviewerbox *x);
t_vylwindow *vylviewerbox_store(t_vylviewerbox *x);
/* The Console controller that made the box, which it asks for the active
   patcher view, follows for "now" and tells of selection changes. */
void vylviewerbox_setcontroller(t_vylviewerbox *x, t_object *controller);

/* The selection of the current component (none without one). */
long vylviewerbox_numselectedrows(t_vylviewerbox *x);
Postrow *vylviewerbox_firstselected(t_vylviewerbox *x);
std::vector<Postrow *> vylviewerbox_makeselectedarray(t_vylviewerbox *x);
/* The text export of the selected rows; the caller frees it with
   sysmem_freeptr.  Null without a selection. */
char *vylviewerbox_getselectedtext(t_vylviewerbox *x);
void vylviewerbox_deleteselectedrows(t_vylviewerbox *x);
void vylviewerbox_selectallrows(t_vylviewerbox *x);
void vylviewerbox_selectbyreferent(t_vylviewerbox *x, t_object *referent);
/* Puts the text export of the rows on the system clipboard when not empty. */
void vylviewerbox_copyfromrows(t_vylviewerbox *x, const std::vector<Postrow *> &rows);
/* Where copied text goes: the system clipboard, or a test's function
   (null puts the system clipboard back). */
void vylviewerbox_setclipboard(void (*copy)(const char *text));
void vylviewerbox_setfont(t_vylviewerbox *x, t_symbol *name, double size);
void vylviewerbox_refresh(t_vylviewerbox *x);

#endif
