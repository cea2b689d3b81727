/*
 * MIDI dispatch on a scheduler: a port's message is handed, at its time
 * stamp, to the hooks that the MIDI object classes install: the raw input
 * hook (real-time bytes, whole messages, system-exclusive data), the
 * mapping hook and the parsed-input hook.  The poll dispatches each packet
 * it takes with the mapping step on; outside callers reach the same
 * function through "sched_midipacket_scheduler" with it off.
 */
#include <algorithm>
#include <atomic>

#include "vyl/internal/sched.h"
#include "vyl/scheduler.h"
#include "vyl/internal/sysmidi.h"

namespace {

constexpr unsigned char k_first_realtime = 0xF8;
constexpr unsigned char k_sysex_start = 0xF0;
constexpr unsigned char k_sysex_end = 0xF7;

enum : long { k_raw_realtime = 1, k_raw_message = 2, k_raw_sysex = 3 };

std::atomic<t_midiin_sendinput> s_raw{nullptr};
std::atomic<t_stdin_sendinput> s_parsed{nullptr};
std::atomic<t_stdin_handlemapping> s_mapping{nullptr};

void send_raw(long kind, t_scheduler *s, t_midiportinfo *port, unsigned char *bytes, long length)
{
    if (t_midiin_sendinput fn = s_raw.load())
        fn(kind, s, &port->p_state, port, bytes, length);
}

/* A status byte sets the kind and channel; system exclusive keeps every
   byte, other messages pass on their data bytes. */
void parse_status(t_midiportinfo *port, unsigned char *&bytes, long &length)
{
    unsigned char status = bytes[0];
    if (status < 0x80)
        return;
    t_midiparse_state &state = port->p_state;
    state.m_kind = (status >> 4) & 7;
    state.m_channel = port->p_offset + (status & 0x0F);
    if (status == k_sysex_start || status == k_sysex_end) {
        state.m_insysex = 1;
    } else {
        ++bytes;
        --length;
    }
}

void continue_sysex(t_scheduler *s, t_midiportinfo *port, unsigned char *bytes, long length)
{
    if (!port->p_state.m_insysex)
        return;
    send_raw(k_raw_sysex, s, port, bytes, length);
    if (std::find(bytes, bytes + length, k_sysex_end) != bytes + length)
        port->p_state.m_insysex = 0;
}

} // namespace

void sched_set_midiin_sendinput_method(t_midiin_sendinput fn)
{
    s_raw.store(fn);
}

void sched_set_stdin_sendinput_method(t_stdin_sendinput fn)
{
    s_parsed.store(fn);
}

void sched_set_stdin_handlemapping_method(t_stdin_handlemapping fn)
{
    s_mapping.store(fn);
}

void sched_midipacket_dispatch(t_midiportinfo *port, unsigned char *bytes, long length, t_scheduler *s,
                               double time, long mapping)
{
    if (!port || !bytes || length <= 0)
        return;
    if (!s)
        s = scheduler_getglobal();
    port->p_state.m_data = bytes;
    port->p_state.m_length = length;
    scheduler_settime(s, time);
    if (bytes[0] >= k_first_realtime) {
        send_raw(k_raw_realtime, s, port, bytes, 1);
        return;
    }
    send_raw(k_raw_message, s, port, bytes, length);
    unsigned char *data = bytes;
    long count = length;
    parse_status(port, data, count);
    port->p_state.m_data = data;
    port->p_state.m_length = count;
    if (t_stdin_handlemapping fn = mapping ? s_mapping.load() : nullptr)
        fn(&port->p_state, port, data);
    if (t_stdin_sendinput fn = s_parsed.load())
        fn(s, &port->p_state, port);
    continue_sysex(s, port, bytes, length);
}
