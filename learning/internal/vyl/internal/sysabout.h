/*
 * The about window: a locked patcher of fixed size with the version text,
 * the credits notice over the about image and a button that copies the
 * support information.  One instance ("sysabout", nobox); its patcher is
 * made again after its window was closed.
 */
#ifndef VYL_INTERNAL_SYSABOUT_H
#define VYL_INTERNAL_SYSABOUT_H

#include "vyl/jgeometry.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Shows the window (made when missing); answers the instance. */
t_object *sysabout_show(void);
/* Writes the version text (at most 255 bytes and the end). */
void sysabout_getversion(char *buffer);
/* The window's rectangle, centred on a work area. */
void sysabout_windowrect(const t_rect *workarea, t_rect *rect);
/* The about patcher, or null while the window is closed. */
t_object *sysabout_patcher(void);
/* The credits notice. */
const char *sysabout_credits(void);

VYL_EXTERN_C_END

#endif
