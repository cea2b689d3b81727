/*
 * The MIDI Setup window: a table of the MIDI system's ports in a window
 * of its own, one at a time.
 */
#ifndef VYL_INTERNAL_MIDISETUP_H
#define VYL_INTERNAL_MIDISETUP_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Registers "midisetup" and "deviceviewer" and gives the MIDI system its
   window (the MIDI hooks). */
void midisetup_initclass(void);
/* Opens the window, making it on first use, and brings it to the front. */
void midisetup_show(void);
/* The open window's table box, or null. */
t_object *midisetup_viewer(void);

VYL_EXTERN_C_END

#endif
