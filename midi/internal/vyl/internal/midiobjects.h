/*
 * The internal side of vyl/midiobjects.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_MIDIOBJECTS_H
#define VYL_INTERNAL_MIDIOBJECTS_H

#include "vyl/midiobjects.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Each returns the new object, or NULL when it cannot be made. */
void *midiseq_new(t_symbol *s, long argc, t_atom *argv);
void *stripnote_new(void);

/* Registers the MIDI object classes in "box", from "bendin" to "touchout". */
void midiobjects_initclasses(void);
/* Registers "stripnote" in "box". */
void stripnote_initclass(void);

/* Hand incoming MIDI to the MIDI input objects and to the MIDI mapping of
   parameters; the scheduler calls them through its hooks. */
void stdin_sendinput(struct scheduler *scheduler, struct midiparse_state *state, struct sysmidi_port *port);
void stdin_handlemapping(struct midiparse_state *state, struct sysmidi_port *port, unsigned char *bytes);

VYL_EXTERN_C_END

#endif
