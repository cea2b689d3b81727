/*
 * Registration of the built-in object classes at start-up.
 */
#ifndef VYL_INTERNALS_H
#define VYL_INTERNALS_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Registers the built-in classes in their fixed order, then the MIDI
   object classes; a class whose registration fails is simply absent. */
void vyl_internals_init(void);
/* Registers the MIDI object classes and installs the scheduler's hooks for
   incoming MIDI. */
void vyl_internals_midi_init(void);
/* The start-up's built-in class step: vyl_internals_init, then the classes
   registered after it ("loadbang", "expr" ...) in their fixed order. */
void internals_initclass(void);

VYL_EXTERN_C_END

#endif
