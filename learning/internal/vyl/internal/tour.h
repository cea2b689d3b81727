/*
 * Guided tours: a tour file shown stop by stop in a tour window.  The
 * guide ("tourguide") reads the file, loads each stop's patcher into a view
 * held by the editor's "tourholder", and follows the stop's buttons, masks
 * and listeners; what it needs of the layers beside it comes through hooks
 * filled at start-up.
 */
#ifndef VYL_INTERNAL_TOUR_H
#define VYL_INTERNAL_TOUR_H

#include "vyl/jgeometry.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Starts the tour of the named file (for the object x, or none). */
void vyl_showtour(t_object *x, t_symbol *name);

/* The holder reads its guide through messages (all "cant"):
   "getoverlaycolor" (double[4] out), "getdirection" (answers previous stop
   index - new index), "isfreeing", "getmaskcount", "getmask" (index,
   t_rect * out, t_object ** box out; non-zero past the last),
   "getholderview" and "getownerview".

   Registers "tourguide" (box), "tourpatcher" and "tourlistener" (box),
   then the editor's "tourholder", "tourmask" and "tourbutton" through the
   hook. */
void tourguide_initclass(void);

/* What tours and the about window ask of the layers beside them; each
   may stay empty. */
typedef struct learning_hooks {
    /* Loads a document file (null when it is none or fails). */
    t_object *(*load_document)(char *name, short path);
    /* The screen rectangle of the toolbar item of the command in the view's
       window, relative to the window's frame; 0 when there is one. */
    long (*toolbar_item_rect)(t_object *view, t_symbol *command, t_rect *rect);
    /* The main display's work area. */
    void (*display_workarea)(t_rect *rect);
    /* The application's version text ("Version 8.1.11 (64-bit linux)"). */
    const char *(*version_text)(void);
    /* Registers the editor's tour classes. */
    void (*register_tour_boxes)(void);
} t_learning_hooks;

/* Filled at start-up, a field at a time. */
extern t_learning_hooks g_learning_hooks;

VYL_EXTERN_C_END

#endif
