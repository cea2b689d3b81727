/*
 * What a MIDI cable makes of a byte stream: whole messages.  Bytes fed one
 * at a time come out as each message completes, its status byte first
 * (running status is filled in); a system-exclusive message from 240 to
 * 247 comes out whole; a real-time byte (248 to 255) comes out at once,
 * without disturbing the message it interrupts.  A system-exclusive
 * message cut short by a status byte, data bytes without a status, and a
 * stray 247 are dropped, as a receiver drops them.
 */
#ifndef VYL_MIDIDRIVERS_CABLE_H
#define VYL_MIDIDRIVERS_CABLE_H

#include <cstddef>
#include <functional>
#include <vector>

namespace vyl::mididrivers {

class Cable {
public:
    using Deliver = std::function<void(const unsigned char *bytes, size_t count)>;

    /* A system-exclusive message longer than this is dropped. */
    static constexpr size_t k_longest_sysex = size_t(1) << 20;

    void feed(unsigned char byte, const Deliver &deliver);

private:
    void start(unsigned char status, const Deliver &deliver);
    void add_data(unsigned char byte, const Deliver &deliver);
    void add_sysex(unsigned char byte, const Deliver &deliver);

    std::vector<unsigned char> m_message; /* the message being assembled */
    size_t m_expected = 0;                /* its whole length, status included */
    unsigned char m_running = 0;          /* the running status, 0 for none */
    bool m_sysex = false;
    bool m_sysex_dropped = false;         /* too long: waits for its end */
};

/* The length of the message a status byte starts, status included (0 for
   system exclusive, whose end is its 247). */
size_t message_length(unsigned char status);

} // namespace vyl::mididrivers

#endif
