/*
 * The attribute "hires" of "midiparse" and "midiformat": the form of pitch
 * bend, 7 bits (0 to 127), a float from -1 to 1, or 14 bits from -8192 to
 * 8191; and the assistance text of the pitch-bend outlet or inlet.
 */
#ifndef VYL_MIDI_MIDI_HIRES_H
#define VYL_MIDI_MIDI_HIRES_H

#include "vyl/types.h"

namespace vyl::midi {

enum : long { k_hires_off = 0, k_hires_float = 1, k_hires_fixed = 2 };

/* The attribute, stored at the offset with the type (long or char). */
void add_hires_attr(t_class *c, t_symbol *type, long offset);
const char *bend_assist(t_atom_long hires);

} // namespace vyl::midi

#endif
