/*
 * The toolbar control classes the editor defines, and the classes that
 * lend the toolbars' parts to other windows, registered by the
 * application's window slots.
 */
#ifndef VYL_INTERNAL_TOOLBAR_CONTROLS_H
#define VYL_INTERNAL_TOOLBAR_CONTROLS_H

#include "vyl/types.h"

/* "viewzoommenu": the zoom steps of the window's active patcher view. */
void viewzoommenu_initclass(void);
/* "quoptargetmenu": the export targets of a "quoppatcher" owner's patcher. */
void quoptargetmenu_initclass(void);
/* "toolbarsearchbar": a search field filtering the window's content. */
void toolbarsearchbar_initclass(void);
/* Where Return without a window's own search goes: the file browser
   opened on "#search/<text>"; a test may replace it (null restores it). */
void toolbarsearchbar_setbrowseropener(void (*open)(t_symbol *where));
/* "toolbartransport": starts and pauses the patcher's timeline. */
void toolbartransport_initclass(void);
/* "toolbartitle": the active view's title, bold and light. */
void toolbartitle_initclass(void);
/* "toolbarcalendar": the month in miniature; opens the calendar window. */
void toolbarcalendar_initclass(void);
/* "toolbarautosavesnapshot": the view owner's automatic snapshot, on or off. */
void toolbarautosavesnapshot_initclass(void);

/* "toolbarmeterslider" and "toolbaraudiopower": output meter with gain
   and audio on/off, through the top patcher's mixer owner. */
void toolbarmeterslider_initclass(void);
void toolbaraudiopower_initclass(void);
/* "projectsave": the save-by-name prompt's owner duplicating a project,
   made with (owner, PatcherFrameComponent *, command, project). */
void projectsave_initclass(void);
/* "caption": one caption bubble at a rectangle of a view ("show", "hide"). */
void caption_initclass(void);

/* What the calendar item asks of the calendar window, filled in by the
   calendar: showing it for a view, whether it shows for one, and today's
   state (0 nothing, 1 events, 2 a lesson completed).  Unset, a click
   opens nothing and the grid shows neither. */
struct t_toolbarcalendar_hooks {
    void (*show)(t_object *view);
    long (*isshowing)(t_object *view);
    long (*todayisspecial)(void);
};
extern t_toolbarcalendar_hooks g_toolbarcalendar_hooks;

#endif
