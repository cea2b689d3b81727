/*
 * Constructors of the MIDI object classes that old patchers name through
 * the legacy creator "#N": the sequencer "seq" and "stripnote".
 */
#ifndef VYL_MIDIOBJECTS_H
#define VYL_MIDIOBJECTS_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Each returns the new object, or NULL when it cannot be made. */
void *midiseq_new(t_symbol *s, long argc, t_atom *argv);
void *stripnote_new(void);

VYL_EXTERN_C_END

#endif
