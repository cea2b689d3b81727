/*
 * The Watchpoints window: a table box ("tapviewer") with a row per
 * watchpoint, in a window its controller ("tapcontroller") opens.
 */
#ifndef VYL_INTERNAL_WATCHPOINTS_H
#define VYL_INTERNAL_WATCHPOINTS_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Registers "tapviewer" and "tapcontroller" and publishes
   tapcontroller_show as the thing of the symbol "tapcontroller_show". */
void tapviewer_initclass(void);
/* Opens the window (making it on first use). */
void tapcontroller_show(void);
/* The open window's table box, or null. */
t_object *tapviewer_instance(void);

VYL_EXTERN_C_END

#endif
