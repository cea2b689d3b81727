/*
 * What the MIDI system asks of the start-up's loader, which links it: the
 * folder in which the next external loaded by name is looked for first,
 * so that each driver of the "mididrivers" folder comes from that folder;
 * and what it asks of the windows above it.  The start-up
 * (startup/startup_hooks.cpp) and the application fill the table; while
 * it is empty, drivers are found along the search path alone and there is
 * no MIDI window or pop-up chooser.
 */
#ifndef VYL_INTERNAL_MIDI_HOOKS_H
#define VYL_INTERNAL_MIDI_HOOKS_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct _midi_hooks {
    void (*loader_setpath)(long type, short path);
    /* The windowed application's MIDI interface (empty without windows):
       showing the MIDI Setup window, redrawing its table when it is open,
       and a pop-up menu of items 50 pixels left of the mouse, raised by
       `raise` pixels,
       with item `checked` (1-based, 0 none) ticked and "-" items as
       separators, answering the chosen item (1-based) or 0. */
    void (*setup_show)(void);
    void (*setup_invalidate)(void);
    long (*popup)(long count, const char *const *items, long checked, long raise);
} t_midi_hooks;

/* The one table; entries are set at start-up, before other threads run. */
extern t_midi_hooks g_midi_hooks;

VYL_EXTERN_C_END

#endif
