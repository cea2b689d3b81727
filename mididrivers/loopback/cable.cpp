/*
 * The cable's message assembly (cable.h).
 */
#include "cable.h"

namespace vyl::mididrivers {

namespace {

// A byte's value and whether a system-exclusive message is open decide its path: straight out,
// into a new message, onto the current one, or to the system-exclusive collector. The partial
// message lives in the Cable between calls, so callers must keep calls to one Cable from
// overlapping.
constexpr unsigned char k_sysex = 0xF0;
constexpr unsigned char k_sysex_end = 0xF7;
constexpr unsigned char k_first_realtime = 0xF8;

} // namespace

size_t message_length(unsigned char status)
{
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0: return 2;
    case 0xF0: break;
    default: return 3;
    }
    switch (status) {
    case 0xF1:
    case 0xF3: return 2;
    case 0xF2: return 3;
    case k_sysex: return 0;
    default: return 1;
    }
}

void Cable::feed(unsigned char byte, const Deliver &deliver)
{
    // Tested first because these bytes also pass the 0x80 test below, where they would replace the
    // message in progress.
    if (byte >= k_first_realtime)
        deliver(&byte, 1);
    else if (byte == k_sysex_end || (m_sysex && byte < 0x80))
        add_sysex(byte, deliver);
    else if (byte >= 0x80)
        start(byte, deliver);
    else
        add_data(byte, deliver);
}

void Cable::start(unsigned char status, const Deliver &deliver)
{
    m_message.assign(1, status);
    m_expected = message_length(status);
    m_sysex = status == k_sysex;
    m_sysex_dropped = false;
    // Channel messages set the running status; system messages clear it.
    m_running = status < k_sysex ? status : 0;
    if (m_expected == 1) {
        deliver(m_message.data(), 1);
        m_message.clear();
    }
}

void Cable::add_data(unsigned char byte, const Deliver &deliver)
{
    // A finished message leaves the buffer empty, so after 90 3C 40 the data bytes 3E 40 come out
    // as 90 3E 40.
    if (m_message.empty()) {
        if (!m_running)
            return;
        m_message.assign(1, m_running);
        m_expected = message_length(m_running);
    }
    m_message.push_back(byte);
    if (m_message.size() < m_expected)
        return;
    deliver(m_message.data(), m_message.size());
    m_message.clear();
}

void Cable::add_sysex(unsigned char byte, const Deliver &deliver)
{
    if (!m_sysex)
        return;
    // The closing 247 counts towards the limit too.
    if (!m_sysex_dropped && m_message.size() < k_longest_sysex)
        m_message.push_back(byte);
    else
        m_sysex_dropped = true;
    if (byte != k_sysex_end)
        return;
    if (!m_sysex_dropped)
        deliver(m_message.data(), m_message.size());
    m_message.clear();
    m_sysex = false;
    m_sysex_dropped = false;
}

} // namespace vyl::mididrivers
