/*
 * MIDI bytes and ALSA sequencer events, both ways, through ALSA's own
 * coder (snd_midi_event): an encoder takes bytes one at a time and answers
 * each complete event; a decoder gives an event's bytes, always with their
 * status byte.  Neither needs a running sequencer.
 */
#ifndef VYL_MIDIDRIVERS_ALSA_EVENTS_H
#define VYL_MIDIDRIVERS_ALSA_EVENTS_H

#include <alsa/asoundlib.h>

#include <vector>

namespace vyl::mididrivers {

class EventEncoder {
public:
    EventEncoder();
    ~EventEncoder();
    EventEncoder(const EventEncoder &) = delete;
    EventEncoder &operator=(const EventEncoder &) = delete;

    /* False when ALSA could not make the coder (no memory). */
    bool valid() const { return m_coder != nullptr; }
    /* Takes one byte; true when it completed an event, which is in *event
       (a system-exclusive event points into the coder's buffer until the
       next byte). */
    bool encode(unsigned char byte, snd_seq_event_t *event);

private:
    snd_midi_event_t *m_coder = nullptr;
};

class EventDecoder {
public:
    EventDecoder();
    ~EventDecoder();
    EventDecoder(const EventDecoder &) = delete;
    EventDecoder &operator=(const EventDecoder &) = delete;

    /* The event's MIDI bytes; none for an event that carries no MIDI. */
    std::vector<unsigned char> decode(const snd_seq_event_t *event);

private:
    snd_midi_event_t *m_coder = nullptr;
};

} // namespace vyl::mididrivers

#endif
