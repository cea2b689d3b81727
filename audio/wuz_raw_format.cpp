/*
 * The headerless raw audio format's reader and writer.
 */
#include "wuz_raw_format.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vyl::audio {

namespace {

// Turns a headerless stream of 32-bit big-endian words into mono samples, and samples into
// interleaved big-endian bytes. The format object wraps the stream it is given in a reader or a
// writer, which share nothing but the format's name. With no header to parse, the reader's rate,
// depth and channel count are fixed when it is made, and frame n lies at byte 4n. The writer takes
// its rate, channels and depth from the caller and sends one block to the stream per call.
class RawReader : public juce::AudioFormatReader {
public:
    explicit RawReader(juce::InputStream *in) : AudioFormatReader(in, WuzRawAudioFormat::k_name)
    {
        sampleRate = 44100;
        bitsPerSample = 32;
        numChannels = 1;
        usesFloatingPointData = false;
        lengthInSamples = 0;
    }

    /* Frames past the end read as 0; what is there is read from the first
       channel's word at the start frame on. */
    bool readSamples(int *const *dest, int channels, int offset, juce::int64 start, int count) override
    {
        const juce::int64 left = juce::jmax<juce::int64>(0, lengthInSamples - start);
        // The whole span is cleared before count shrinks: with a length of 10, a start of 8 and a
        // count of 4, four frames are zeroed in the channels given and two are then read over
        // them.
        if (left < count) {
            for (int c = 0; c < channels; ++c)
                if (dest[c])
                    std::memset(dest[c] + offset, 0, sizeof(int) * size_t(count));
            count = int(left);
        }
        if (count <= 0 || channels < 1 || !dest[0] || !input->setPosition(start * 4))
            return true;
        std::vector<unsigned char> bytes(size_t(count) * 4);
        // A failed read counts as no frames, and a word cut short at the end is dropped: 10 bytes
        // give 2 frames.
        const int got = juce::jmax(0, input->read(bytes.data(), int(bytes.size())) / 4);
        for (int i = 0; i < got; ++i)
            dest[0][offset + i] = int(juce::ByteOrder::bigEndianInt(bytes.data() + 4 * i));
        std::fill(dest[0] + offset + got, dest[0] + offset + count, 0); // a stream shorter than its length
        return true;
    }
};

class RawWriter : public juce::AudioFormatWriter {
public:
    RawWriter(juce::OutputStream *out, double rate, unsigned int channels, int bits, bool floats)
        : AudioFormatWriter(out, WuzRawAudioFormat::k_name, rate, channels, unsigned(bits))
    {
        // Float data is kept for 32 bits alone; at other depths the request is ignored.
        usesFloatingPointData = floats && bits == 32;
    }

    bool write(const int **samples, int count) override
    {
        const int bytes = int(bitsPerSample) / 8;
        // Two channels of 100 frames at 24 bits take 600 bytes. The block starts as zeros, and
        // those go out unchanged for a depth not named below.
        std::vector<unsigned char> block(size_t(count) * numChannels * size_t(bytes));
        if (bitsPerSample == 8 || bitsPerSample == 16 || bitsPerSample == 24 || bitsPerSample == 32) {
            unsigned char *out = block.data();
            for (int i = 0; i < count; ++i)
                for (unsigned int c = 0; c < numChannels; ++c, out += bytes)
                    put(out, bytes, samples[c] ? uint32_t(samples[c][i]) : 0);
        }
        return output->write(block.data(), block.size());
    }

private:
    /* The sample's top bytes (all four for 32 bits, float or not), most
       significant first. */
    static void put(unsigned char *out, int bytes, uint32_t sample)
    {
        // The first byte comes from bits 24 to 31, so 0x12345678 at 16 bits becomes 12 34; the
        // rest is cut off, not rounded.
        for (int b = 0; b < bytes; ++b)
            out[b] = static_cast<unsigned char>(sample >> (24 - 8 * b));
    }
};

} // namespace

WuzRawAudioFormat::WuzRawAudioFormat() : AudioFormat(k_name, juce::StringArray(".data", ".raw")) {}

juce::Array<int> WuzRawAudioFormat::getPossibleSampleRates()
{
    return {22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000, 0};
}

juce::Array<int> WuzRawAudioFormat::getPossibleBitDepths()
{
    // This list does not bind the writer, which is made for other depths too.
    return {32, 0};
}

juce::AudioFormatReader *WuzRawAudioFormat::createReaderFor(juce::InputStream *source, bool)
{
    // Making the reader tests nothing in the stream, so the flag for a failed opening has no use
    // here.
    return new RawReader(source);
}

juce::AudioFormatWriter *WuzRawAudioFormat::createWriterFor(juce::OutputStream *out, double rate,
                                                            unsigned int channels, int bits,
                                                            const juce::StringPairArray &, int)
{
    return createWriterForFloat(out, rate, channels, bits, false);
}

juce::AudioFormatWriter *WuzRawAudioFormat::createWriterForFloat(juce::OutputStream *out, double rate,
                                                                 unsigned int channels, int bits, bool floats)
{
    // A null stream or a depth below 1 gives no writer, and the stream is then left untouched.
    return out && bits > 0 ? new RawWriter(out, rate, channels, bits, floats) : nullptr;
}

} // namespace vyl::audio
