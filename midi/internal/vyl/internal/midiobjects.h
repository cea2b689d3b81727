/*
 * The MIDI object classes: their registration, the constructors that old
 * patchers reach through the legacy creator "#N" (the sequencer "seq" and
 * "stripnote"), and the scheduler's hooks for incoming MIDI.
 */
#ifndef VYL_INTERNAL_MIDIOBJECTS_H
#define VYL_INTERNAL_MIDIOBJECTS_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct scheduler;
struct midiparse_state;
struct _midiportinfo;

/* Each returns the new object, or NULL when it cannot be made. */
void *midiseq_new(t_symbol *s, long argc, t_atom *argv);
void *stripnote_new(void);

/* Registers the MIDI object classes in "box", from "bendin" to
   "touchout", then installs the channel-message and mapping hooks. */
void midiobjects_initclasses(void);
/* Registers "stripnote" in "box". */
void stripnote_initclass(void);
/* Registers the sequencer "seq" in "box"; it works on the MIDI file
   object, and without that class makes none. */
void midiseq_initclass(void);
/* Registers the score follower "follow" in "box", a sequencer of its own. */
void follow_initclass(void);

/* The scheduler's hooks: whole packets, system-exclusive packets and
   real-time bytes to the raw input objects (mode 2, 3, 1); channel messages
   to the channel-message input objects; note, controller and pitch-bend
   messages of mapping-enabled ports to parameter mapping. */
void midiin_sendinput(long mode, struct scheduler *scheduler, struct midiparse_state *state,
                      struct _midiportinfo *port, unsigned char *data, long length);
void stdin_sendinput(struct scheduler *scheduler, struct midiparse_state *state, struct _midiportinfo *port);
void stdin_handlemapping(struct midiparse_state *state, struct _midiportinfo *port, unsigned char *data);

VYL_EXTERN_C_END

#endif
