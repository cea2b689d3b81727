/*
 * The windows that show an inspector box: the window patcher with a tab
 * bar, a line under it and the inspector below, laid out to the window's
 * size, with the view state an inspector of one object keeps in that
 * object; the inspector window's controller "inspectorcontroller", which
 * follows the selection of a patcher view (one shared for the stand-alone
 * window, one per window for its sidebar); and the single-object
 * inspector "singleinspector", the window of one client object that is
 * not a box (the Preferences, a colour theme...).  Main thread only.
 */
#ifndef VYL_INTERNAL_JINSPECTOR_WINDOW_H
#define VYL_INTERNAL_JINSPECTOR_WINDOW_H

#include "vyl/internal/jinspector.h"

VYL_EXTERN_C_BEGIN

struct dictionary;

/* Both windows' tab bar is this high. */
#define JINSPECTOR_TABHEIGHT 30.

/* ---- The window's contents ---- */
/* A locked patcher of the attributes (a dictionary, freed here) on the
   inspector's background, not scrolled, the owner (when given) attached. */
t_object *inspector_windowpatcher(t_object *owner, struct dictionary *attributes);
/* A locked patcher for the window, at the rectangle, the owner attached. */
t_object *inspector_makepatcher(t_object *owner, double x, double y, double width, double height,
                                t_symbol *toolbarid);
/* The inspector box of the objects under the tab bar; null (and said so)
   when it cannot be made.  Its "controller" is the owner. */
t_object *inspector_makeinspector(t_object *owner, t_object *patcher, long count, t_object **objects,
                                  t_symbol *frgba, t_symbol *brgba, double tabheight, long boxtarget,
                                  long attrvisible);
/* The tab bar (and, when `line` is given, the line under it, into *line). */
t_object *inspector_maketab(t_object *owner, t_object *patcher, t_object *inspector, t_object **line,
                            const char *extra, double tabheight);
/* The window's size: its first view's, else the patcher's own rectangle;
   false when neither is known. */
long inspector_windowsize(t_object *patcher, double *width, double *height);
void inspector_resized(t_object *patcher, t_object *inspector, t_object *tabs, t_object *line, double tabheight);
/* The tab bar's name at the index; `past` past the last; the empty symbol
   without tab bar or tabs. */
t_symbol *inspector_tabname(t_object *tabs, long index, t_symbol *past);
/* The tab bar takes the system font again (a change of look). */
void inspector_tabfont(t_object *tabs);
/* A window view's question about a command, answered by its owner: -1
   (not ours) leaves it to the view; else it is marked handled and its
   check mark (-1 for none) shown. */
long inspector_answercommand(t_symbol *command, long enabled, long checked, t_atom_long *handled);

/* ---- View state ---- */
/* Remembers (restores) the open sections of the inspector's current view. */
void jinspector_rememberdisclosure(t_jinspector *x);
void jinspector_restoredisclosure(t_jinspector *x);
/* A new state dictionary of an inspector of exactly one object, else null. */
struct dictionary *jinspector_getcachestate(t_jinspector *x);
void jinspector_restorecachestate(t_jinspector *x, struct dictionary *state);
/* The state stored in the object under "inspectorstate", or null. */
struct dictionary *jinspector_storedstate(t_object *o);
/* Stores the state in the object (which owns it from then on). */
void jinspector_storestate(t_object *o, struct dictionary *state);

/* ---- The inspector window's controller ---- */
typedef struct _inspectorcontroller t_inspectorcontroller;

void inspectorcontroller_initclass(void);
/* The controller's window view, showing what the view's selection holds. */
t_object *inspectorcontroller_open(t_object *view, long editname, long sidebar);
t_inspectorcontroller *inspectorcontroller_setup(t_object *view, long count, t_atom *objects, long sidebar);
t_object *inspectorcontroller_vis(t_inspectorcontroller *x, long editname);
void inspectorcontroller_checkselection(t_inspectorcontroller *x, long force);
void inspectorcontroller_settitle(t_inspectorcontroller *x);
/* The shared controller (made with the classes). */
t_inspectorcontroller *inspectorcontroller_shared(void);
/* The window's parts, for its owner's questions and the tests. */
t_object *inspectorcontroller_getinspector(t_inspectorcontroller *x);
t_object *inspectorcontroller_gettabs(t_inspectorcontroller *x);
t_object *inspectorcontroller_getline(t_inspectorcontroller *x);
t_object *inspectorcontroller_getwindowpatcher(t_inspectorcontroller *x);
t_object *inspectorcontroller_gettargetview(t_inspectorcontroller *x);
/* The commands and their enablers (inspectorcontroller_commands.cpp). */
void inspectorcontroller_addcommands(t_class *c);
/* Answers whether the command can run now; *checked (when not null) its
   check mark, -1 for none. */
long inspectorcontroller_commandenabled(t_inspectorcontroller *x, t_symbol *command, long *checked);
/* The shared settings (preferences of the category "Inspector"): the
   window's rectangle (x, y, width, height; width 0 for none), the last tab
   (-1 for none), and the two "Show" choices. */
double *inspectorcontroller_savedrect(void);
long *inspectorcontroller_lasttab(void);
char *inspectorcontroller_showattrs(void);
char *inspectorcontroller_showcolumnheader(void);

/* ---- The single-object inspector ---- */
void singleinspector_initclass(void);
/* The client's single inspector, brought to the front when it exists. */
t_object *singleinspector_new(t_object *client);
t_object *singleinspector_getinspector(t_object *single);
t_object *singleinspector_gettabs(t_object *single);
t_object *singleinspector_getwindowpatcher(t_object *single);

VYL_EXTERN_C_END

#endif
