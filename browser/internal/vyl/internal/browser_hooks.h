/*
 * What the browser's owners reach above them: the play circle of the
 * audio previews, a component of the editor, which the application
 * installs when it runs with windows.  Without it (headless runs, tests of
 * the owners alone) the audio owner makes no circle and plays all the
 * same.
 */
#ifndef VYL_INTERNAL_BROWSER_HOOKS_H
#define VYL_INTERNAL_BROWSER_HOOKS_H

#include "vyl/object.h"

typedef struct browser_hooks {
    /* A new play circle that sends "resume" and "pause" to the owner; the
       result row that shows it owns it. */
    void *(*playcircle_new)(t_object *owner);
    void (*playcircle_reset)(void *circle);
    void (*playcircle_setstate)(void *circle, long state);
    void (*playcircle_setprogress)(void *circle, double progress);
} t_browser_hooks;

extern t_browser_hooks g_browser_hooks;

#endif
