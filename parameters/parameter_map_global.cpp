/*
 * The process-wide side of mappings: the entry through which incoming MIDI
 * reaches the MIDI mapping source.  Only note, controller and pitch-bend
 * messages are mapped; no source is registered yet, so a mapped kind is
 * dispatched to nothing.
 */
#include "vyl/internal/parameter.h"

namespace {

constexpr t_atom_long k_not_mapped = -1;
constexpr t_atom_long k_no_source = 2;

bool mapped_kind(unsigned char kind)
{
    return kind == 0 || kind == 1 || kind == 3 || kind == 6;
}

} // namespace

t_atom_long parameter_map_global_midievent(t_midi_eventnotification *event)
{
    if (!event || !mapped_kind(event->n_kind))
        return k_not_mapped;
    return k_no_source;
}
