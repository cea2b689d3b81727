/*
 * The MIDI file object's byte assembler ("addbyte"): bytes of a MIDI
 * stream, one at a time, become whole messages, with running status,
 * system exclusive kept whole (real-time bytes inside it included) and
 * system messages taken as they stand.  Each message joins the sequence
 * and the recorded sequence in time order.  What goes wrong is told to the
 * system log only: the stream comes from outside, the console stays quiet.
 */
#include "jmidifile_internal.h"
#include "vyl/internal/memory.h"
#include "vyl/post.h"

namespace vyl::audio {

namespace {

constexpr uint32_t k_first_capacity = 64;

/* A system-exclusive message stops growing here: its bytes past it are
   dropped. */
constexpr uint32_t k_largest_capacity = uint32_t(1) << 30;

bool make_room(MidiFileObject *x)
{
    if (x->count + 1 < x->capacity)
        return true;
    if (x->capacity >= k_largest_capacity)
        return false;
    const uint32_t grown = x->capacity ? x->capacity * 2 : k_first_capacity;
    auto *bytes = reinterpret_cast<unsigned char *>(
        x->buffer ? sysmem_resizeptr(reinterpret_cast<char *>(x->buffer), grown) : sysmem_newptr(grown));
    if (!bytes)
        return false;
    if (!x->buffer) {
        x->count = 0;
        x->running_status = 0;
    }
    x->buffer = bytes;
    x->capacity = grown;
    return true;
}

/* The length a channel message of the status needs; 0 for system
   messages, which are taken as they stand. */
uint32_t length_of(unsigned char status)
{
    switch (status & 0xF0) {
    case 0x80: case 0x90: case 0xA0: case 0xB0: case 0xE0:
        return 3;
    case 0xC0: case 0xD0:
        return 2;
    default:
        return 0;
    }
}

void add_message(MidiFileObject *x, const juce::MidiMessage &m)
{
    if (!x->sequence)
        x->sequence = std::make_unique<juce::MidiMessageSequence>();
    if (!x->recorded)
        x->recorded = std::make_unique<juce::MidiMessageSequence>();
    x->sequence->addEvent(m);
    x->recorded->addEvent(m);
}

/* The buffer as one message; its byte count used. */
t_atom_long take_message(MidiFileObject *x)
{
    const unsigned char status = x->buffer[0] >= 0x80 ? x->buffer[0] : x->running_status;
    int used = 0;
    juce::MidiMessage m(x->buffer, static_cast<int>(x->count), used, status, x->last_byte_time / 1000.0, false);
    if (static_cast<uint32_t>(used) < x->count)
        cpost("jmidifile_addbytes: only used %d bytes from %d. MIDI stream probably corrupt.\n", used,
              static_cast<int>(x->count));
    x->count = 0;
    add_message(x, m);
    return used;
}

/* A status byte that finds part of a message in the buffer: the part
   could only make a wrong message, so it goes. */
void drop_unfinished(MidiFileObject *x)
{
    if (x->count == 0)
        return;
    cpost("jmidifile_addbytes: status byte should be first");
    x->count = 0;
}

} // namespace

t_atom_long jmidifile_addbyte(MidiFileObject *x, const t_midifile_byte *record)
{
    if (!record)
        return 0;
    if (!make_room(x)) { /* only a system exclusive without end gets so long */
        cpost("jmidifile_addbytes: system exclusive too long, dropped");
        x->count = 0;
        x->in_sysex = 0;
        return 0;
    }
    const unsigned char byte = record->b_byte;
    x->last_byte_time = record->b_time;
    if (byte >= 0xF8) { /* real time: a message of its own at once, even inside another */
        add_message(x, juce::MidiMessage(byte, record->b_time / 1000.0));
        return 1;
    }
    if (x->in_sysex) {
        x->buffer[x->count++] = byte;
        if (byte != 0xF7)
            return 0;
        x->in_sysex = 0;
        return take_message(x);
    }
    if (byte == 0xF7) { /* nothing to end: it would start a message of garbage */
        cpost("jmidifile_addbytes: end sysex without start");
        return 0;
    }
    if (byte >= 0x80) {
        drop_unfinished(x);
        x->running_status = byte;
        x->in_sysex = byte == 0xF0;
    } else if (x->count == 0 && length_of(x->running_status) == 0) {
        /* A data byte with no status it could belong to (none seen yet, or
           a system message before it) is dropped: kept, it would block the
           messages after it. */
        if (x->running_status == 0)
            cpost("unknown status byte %d\n", 0);
        return 0;
    }
    x->buffer[x->count++] = byte;
    if (x->in_sysex)
        return 0;
    /* Under running status the buffer holds the data bytes alone. */
    const uint32_t needed = length_of(x->running_status);
    if (needed != 0 && x->count + (x->buffer[0] < 0x80 ? 1 : 0) != needed)
        return 0;
    return take_message(x);
}

} // namespace vyl::audio
