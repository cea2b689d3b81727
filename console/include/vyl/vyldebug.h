/*
 * Debugging counters and the debugger's hook for code made at run time.
 *
 * Boxes, patchers and patcher views report how many of them exist (and,
 * while counting is on, how many bytes they hold) under counter names such
 * as "patcherview_instances".  No counters object is provided, so counting
 * is always off: the calls do nothing and callers skip measuring memory.
 *
 * Code generators report code they add or remove through
 * `jitdebugcallback`, which fills the descriptor an attached debugger reads
 * and calls the empty function it stops on.
 */
#ifndef VYL_VYLDEBUG_H
#define VYL_VYLDEBUG_H

#include <stdint.h>

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Whether the counters object counts: 0, as there is none. */
VYL_EXPORT long vyldebug_isenabled(void);
/* Reports a counter as values described by format letters; 0, no effect. */
VYL_EXPORT t_kernel_err vyldebug_setformat(t_symbol *name, const char *format, ...);
/* Reports a counter as atoms; -1, no effect. */
VYL_EXPORT t_kernel_err vyldebug_setatoms(t_symbol *name, long argc, t_atom *argv);
/* Would make the counters object; makes nothing. */
VYL_EXPORT void vyldebug_makeinstance(void);

/* Only the last three words are read: the descriptor's version and action
   word, the code entry concerned and the first entry of the list. */
VYL_EXPORT void jitdebugcallback(intptr_t unused1, intptr_t unused2, intptr_t unused3, intptr_t unused4,
                                 intptr_t unused5, intptr_t unused6, intptr_t version_and_action,
                                 intptr_t relevant_entry, intptr_t first_entry);

VYL_EXTERN_C_END

#endif
