/*
 * The windows of a patcher's parameters: the Parameters window of a hub
 * ("param_hub_window" with its table box "param_hub_windata") and the
 * banks window of a host device ("param_banks_window" with its table box
 * "param_banks_windata").
 * The parameter hub makes them by class name; the application registers
 * them through the parameters' window hook.  Main thread only.
 */
#ifndef VYL_INTERNAL_PARAM_WINDOWS_H
#define VYL_INTERNAL_PARAM_WINDOWS_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Registers "parameter_map_window" and "parameter_map_windata" (once):
   the Mappings window that parameter_map_showmappings makes; its
   "makepatcherview" (1 for a sidebar, 0 for a window of its own) answers
   the view that shows it. */
void parameter_map_window_initclass(void);

/* Registers "param_banks_window" and "param_banks_windata" (once). */
void param_banks_window_initclass(void);
/* Registers "param_hub_window" and "param_hub_windata" (once). */
void param_hub_window_initclass(void);
/* The next Parameters window reads its rectangle from the preferences
   again, as the first one of a run does. */
void param_hub_window_forget_rect(void);

VYL_EXTERN_C_END

#endif
