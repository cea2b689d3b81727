/*
 * What the console needs of higher layers, filled in at start-up: making
 * the classes of the Console window (its controller, the viewer box, the
 * search rows), which live with the editor, and showing an error as a
 * banner in the patcher of the object it concerns, and showing the
 * Console window and reading where it is.  An empty entry does the safe thing: no window classes,
 * the error posted as a row, and no window.
 */
#ifndef VYL_INTERNAL_CONSOLE_HOOKS_H
#define VYL_INTERNAL_CONSOLE_HOOKS_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct console_hooks {
    /* Registers the window controller, viewer box and search row classes,
       in that order; called once by vylwindow_initclass. */
    void (*window_classes)(void);
    /* Reports the text as an error of `x` in its patcher (or as a console
       error when it has none). */
    void (*error_obtrusive)(t_object *x, const char *text);
    /* Shows the stand-alone Console window (the "vylwindow" message). */
    void (*show_window)(void);
    /* While the stand-alone Console window is open: fills its view's
       rectangle (x, y, width, height) and answers 1, else 0. */
    long (*window_rect)(double rect[4]);
} t_console_hooks;

extern t_console_hooks g_console_hooks;

VYL_EXTERN_C_END

#endif
