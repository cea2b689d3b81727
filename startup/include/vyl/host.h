/*
 * What a host of the kernel sets and calls: the plug-in options (audio,
 * MIDI and one more value, 1, 1 and 0 from the start-up) and the entry
 * points through which a host audio program's edition drives the kernel.
 */
#ifndef VYL_HOST_H
#define VYL_HOST_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Stores the three options; answers where the third is kept. */
VYL_EXPORT t_atom_long *plug_setoptions(t_atom_long audio, t_atom_long midi, t_atom_long extra);
VYL_EXPORT void plug_getoptions(t_atom_long *audio, t_atom_long *midi, t_atom_long *extra);

/* Does nothing: the start-up has made everything already. */
VYL_EXPORT void vfs_init(void);
/* Runs the main thread's queue once. */
VYL_EXPORT void vfs_idle(void);

VYL_EXTERN_C_END

#endif
