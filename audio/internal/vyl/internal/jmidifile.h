/*
 * The start-up's side of the MIDI file object: registering its class.
 */
#ifndef VYL_INTERNAL_JMIDIFILE_H
#define VYL_INTERNAL_JMIDIFILE_H

#include "vyl/jmidifile.h"

VYL_EXTERN_C_BEGIN

/* Registers "jmidifile" in "nobox". */
void jmidifile_initclass(void);

VYL_EXTERN_C_END

#endif
