/*
 * The MIDI object classes: their registration, the constructors that old
 * patchers reach through the legacy creator "#N" (the sequencer "seq" and
 * "stripnote"), and the scheduler's hooks for incoming MIDI.
 */
#ifndef VYL_MIDIOBJECTS_H
#define VYL_MIDIOBJECTS_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct scheduler;
struct midiparse_state;
struct sysmidi_port;

VYL_EXTERN_C_END

#endif
