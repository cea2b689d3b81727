/*
 * What parameter mapping sends back out: the value of a mapped parameter
 * goes to every enabled output port whose mapping switch is on, on the
 * channel of the control that drives it, taken relative to the port's
 * channel offset; a port whose channels do not hold it gets nothing.
 */
#include "midiobjects_internal.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/midisystem.h"
#include "vyl/internal/parameter.h"

namespace {

void send_to_mapping_ports(t_atom_long channel, const unsigned char *bytes, long count)
{
    t_midiportinfo **ports = nullptr;
    const long n = sysmidi_getindexedports(0, &ports);
    for (long k = 0; k < n; ++k) {
        t_midiportinfo *port = ports[k];
        const t_atom_long relative = channel - port->p_offset;
        if (!port->p_mapping || !port->p_enabled || relative < 0 || relative > 15)
            continue;
        for (long at = 0; at + 3 <= count; at += 3)
            sysmidi_sendbytes(port, 3, bytes[at] | long(relative), bytes[at + 1], bytes[at + 2]);
    }
    sysmem_freeptr(ports);
}

void open_ports()
{
    sysmidi_openports(nullptr);
}

} // namespace

void vyl::midi::midi_mapping_output_init()
{
    static const t_parameter_map_midi_calls calls = {sysmidi_has_outgoing_mapping, send_to_mapping_ports,
                                                     open_ports};
    parameter_map_set_midi_calls(&calls);
}
