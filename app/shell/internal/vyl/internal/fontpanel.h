/*
 * The font panel object ("fontpanel", one instance made on first use): it
 * takes font targets and the view they belong to ("set"), shows and hides
 * the panel ("show", "hide"), follows the active window, and applies the
 * font picked in the panel to its targets.  Its lists of recently used
 * and favourite fonts are dictionaries whose keys are font names, oldest
 * first, kept in the settings folder between runs.  The panel itself is
 * reached through the application shell's hooks; without one, nothing
 * shows.  Main thread only.
 */
#ifndef VYL_INTERNAL_FONTPANEL_H
#define VYL_INTERNAL_FONTPANEL_H

#include "vyl/jgeometry.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct dictionary;

void fontpanel_initclass(void);
/* A panel object over the targets (objects) of the view; the single
   instance is fontpanel_getinstance's. */
t_object *fontpanel_new(long count, t_atom *targets, t_object *view);
t_object *fontpanel_getinstance(void);
/* Writes the two lists into the settings folder (when the panel object was
   made); the shutdown calls it. */
void fontpanel_shutdown(void);
/* When the panel shows, shows the current targets' font again. */
void fontpanel_refresh(void);
void fontpanel_platform_makevisible(t_object *panel, long visible);
/* Gives the targets' font to the panel when it shows, and records it as
   recent. */
void fontpanel_platform_update(t_object *panel);
/* The first target's font; mixed has bit 1 when the names differ among
   the targets, bit 2 the faces, bit 4 the sizes. */
void fontpanel_gettargetfontinfo(t_object *panel, t_symbol **name, long *face, double *size, char *mixed,
                                 long *fixedwidth, t_jrgba *colour);

/* The empty symbol is ignored; a run of names for one target list keeps
   only the last; at most 20, the oldest going first. */
void fontpanel_addrecent(t_symbol *name);
/* The panel's own dictionary; with the flag a copy holding only the
   fixed-width fonts, which the panel keeps until the next such call. */
struct dictionary *fontpanel_getrecent(long fixedwidthonly);
struct dictionary *fontpanel_getfavorites(void);
/* Nothing for the empty symbol or a font already there. */
void fontpanel_addfavorite(t_symbol *name);
/* The name when it is a fixed-width font, else the default fixed-width
   font's. */
t_symbol *fontpanel_enforce_fixedwidth(t_symbol *name);

/* A font-panel client window's "showfontpanel" and "hidefontpanel"
   (answer 1), and the panel shown again after the window's font changed
   when the window is its one target. */
long fontpanel_clientwindow_show(t_object *window);
long fontpanel_clientwindow_hide(t_object *window);
void fontpanel_clientwindow_update(t_object *window);

VYL_EXTERN_C_END

#endif
