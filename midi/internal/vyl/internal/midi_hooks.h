/*
 * What the MIDI system asks of the start-up's loader, which links it: the
 * folder in which the next external loaded by name is looked for first,
 * so that each driver of the "mididrivers" folder comes from that folder.
 * The start-up (startup/startup_hooks.cpp) fills the table; while it is
 * empty, drivers are found along the search path alone.
 */
#ifndef VYL_INTERNAL_MIDI_HOOKS_H
#define VYL_INTERNAL_MIDI_HOOKS_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct _midi_hooks {
    void (*loader_setpath)(long type, short path);
} t_midi_hooks;

/* The one table; entries are set at start-up, before other threads run. */
extern t_midi_hooks g_midi_hooks;

VYL_EXTERN_C_END

#endif
