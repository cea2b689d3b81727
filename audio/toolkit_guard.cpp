/*
 * The walk of a WAVE file's top-level chunks that finds its format chunk
 * before a toolkit reader is given the file.
 */
#include "toolkit_guard.h"

#include <cstring>

namespace vyl::audio {

namespace {

constexpr int k_most_extensible_channels = 128;
/* The toolkit's WAVE and AIFF readers read through a buffer of this many
   bytes, a whole number of frames at a time (channels times bits over 8,
   which they divide by): a larger frame never fits, and the read goes
   round for ever; a frame of no whole byte divides by zero. */
constexpr juce::int64 k_most_frame_bytes = 480 * 3 * 4;

bool is_id(const char *bytes, const char *id)
{
    return std::memcmp(bytes, id, 4) == 0;
}

/* Whether the entries an AIFF chunk of markers or comments counts fit in
   it (8 bytes an entry at least): the toolkit's reader reads every entry
   counted, past the chunk's end, keeping three texts an entry, so a count
   of 65,535 in a chunk of a few bytes kept it reading for seconds. */
bool aiff_entries_fit(const char *chunk, juce::int64 size)
{
    if (!is_id(chunk, "MARK") && !is_id(chunk, "COMT"))
        return true;
    return 2 + 8 * juce::int64(juce::ByteOrder::bigEndianShort(chunk + 8)) <= size;
}

} // namespace

bool toolkit_readers_take(juce::InputStream &in)
{
    char head[12];
    const bool got = in.read(head, 12) == 12;
    const bool wave = got && (is_id(head, "RIFF") || is_id(head, "RF64")) && is_id(head + 8, "WAVE");
    const bool aiff = got && is_id(head, "FORM") && (is_id(head + 8, "AIFF") || is_id(head + 8, "AIFC"));
    const juce::int64 length = in.getTotalLength();
    bool take = true;
    for (juce::int64 at = 12; (wave || aiff) && take && in.setPosition(at);) {
        // A chunk's id and size, then the first 4 bytes of what it holds
        // (a format chunk's tag and channels, a count of entries): a file
        // that ends within them still has its chunk's claim checked.
        char chunk[12] = {};
        if (in.read(chunk, 12) < 8)
            break;
        const juce::int64 size = wave ? juce::ByteOrder::littleEndianInt(chunk + 4)
                                      : juce::ByteOrder::bigEndianInt(chunk + 4);
        // The readers make room for each chunk they keep as it claims to be.
        const bool samples = is_id(chunk, wave ? "data" : "SSND");
        take = (samples || at + 8 + size <= length) && (wave || aiff_entries_fit(chunk, size));
        if (wave && is_id(chunk, "fmt ")) {
            const auto tag = juce::ByteOrder::littleEndianShort(chunk + 8);
            const auto channels = juce::ByteOrder::littleEndianShort(chunk + 10);
            take = take && !(tag == 0xFFFE && channels > k_most_extensible_channels);
        }
        at += 8 + size + (size & 1);
    }
    in.setPosition(0);
    return take;
}

bool toolkit_reader_usable(const juce::AudioFormatReader &reader)
{
    // The counts are what the header claims: bounded before they multiply.
    if (reader.numChannels < 1 || reader.numChannels > 0x7FFF || reader.bitsPerSample > 64 ||
        reader.lengthInSamples < 0)
        return false;
    const juce::int64 frame_bytes = juce::int64(reader.numChannels) * reader.bitsPerSample / 8;
    return frame_bytes >= 1 && frame_bytes <= k_most_frame_bytes;
}

} // namespace vyl::audio
