/*
 * The coder of alsa_events.h.  System-exclusive events carry their bytes
 * outside the event record; the encoder's buffer bounds the piece one
 * event carries, so a longer message leaves in several events, as ALSA's
 * own clients send them.
 */
#include "alsa_events.h"

namespace vyl::mididrivers {

namespace {

/* The bytes one encoded event holds at most; a channel message's 3 fit. */
constexpr size_t k_encoder_buffer = 256;
/* The decoder writes a channel message's bytes here. */
constexpr long k_decoded_bytes = 16;

} // namespace

EventEncoder::EventEncoder()
{
    if (snd_midi_event_new(k_encoder_buffer, &m_coder) < 0)
        m_coder = nullptr;
}

EventEncoder::~EventEncoder()
{
    if (m_coder)
        snd_midi_event_free(m_coder);
}

bool EventEncoder::encode(unsigned char byte, snd_seq_event_t *event)
{
    if (!m_coder || !event)
        return false;
    snd_seq_ev_clear(event);
    return snd_midi_event_encode_byte(m_coder, byte, event) == 1;
}

EventDecoder::EventDecoder()
{
    if (snd_midi_event_new(0, &m_coder) < 0)
        m_coder = nullptr;
    else
        snd_midi_event_no_status(m_coder, 1); // every message with its status byte
}

EventDecoder::~EventDecoder()
{
    if (m_coder)
        snd_midi_event_free(m_coder);
}

std::vector<unsigned char> EventDecoder::decode(const snd_seq_event_t *event)
{
    if (!event)
        return {};
    if (event->type == SND_SEQ_EVENT_SYSEX) {
        const auto *bytes = static_cast<const unsigned char *>(event->data.ext.ptr);
        return bytes ? std::vector<unsigned char>(bytes, bytes + event->data.ext.len) : std::vector<unsigned char>{};
    }
    if (!m_coder)
        return {};
    unsigned char bytes[k_decoded_bytes];
    const long n = snd_midi_event_decode(m_coder, bytes, k_decoded_bytes, event);
    return n > 0 ? std::vector<unsigned char>(bytes, bytes + n) : std::vector<unsigned char>{};
}

} // namespace vyl::mididrivers
