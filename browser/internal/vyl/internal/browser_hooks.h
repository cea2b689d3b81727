/*
 * What the browser's owners reach beside and above them, which the
 * application installs: the play circle of the audio previews, a
 * component of the editor (only when it runs with windows; without it the
 * audio owner makes no circle and plays all the same), and the drawing
 * layer's reading of a picture (without it a picture counts as readable
 * when its file type is an image's).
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
    /* Whether the drawing layer reads the picture file. */
    long (*image_readable)(const char *name, short path);
} t_browser_hooks;

extern t_browser_hooks g_browser_hooks;

#endif
