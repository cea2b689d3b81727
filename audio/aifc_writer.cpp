/*
 * The AIFF-C writer: the header goes first with no frames and is written
 * again, with the frames and sizes, when the writer is deleted.
 */
#include "aifc_writer.h"

#include <string>
#include <vector>

#include "vyl/ieee80.h"

namespace vyl::audio {

namespace {

constexpr uint32_t k_aifc_version = 0xA2805140u;

class AifcWriter : public juce::AudioFormatWriter {
public:
    AifcWriter(juce::OutputStream *out, double rate, unsigned int channels, int bits, bool floats)
        : AudioFormatWriter(out, "AIFF file", rate, channels, unsigned(bits))
    {
        usesFloatingPointData = floats;
        header_at_ = output->getPosition();
        write_header();
    }

    ~AifcWriter() override
    {
        if ((data_bytes() & 1) != 0)
            output->writeByte(0);
        if (output->setPosition(header_at_))
            write_header();
        output->flush();
    }

    bool write(const int **samples, int count) override
    {
        const int bytes = int(bitsPerSample) / 8;
        std::vector<unsigned char> block(size_t(count) * numChannels * size_t(bytes));
        unsigned char *out = block.data();
        for (int i = 0; i < count; ++i)
            for (unsigned int c = 0; c < numChannels; ++c)
                for (int b = 0; b < bytes; ++b)
                    *out++ = static_cast<unsigned char>(uint32_t(samples[c] ? samples[c][i] : 0) >> (24 - 8 * b));
        frames_ += juce::uint64(count);
        return output->write(block.data(), block.size());
    }

private:
    juce::uint64 data_bytes() const { return frames_ * numChannels * (bitsPerSample / 8); }

    void write_header()
    {
        const std::string name = usesFloatingPointData ? "32-bit floating point" : "not compressed";
        const int name_bytes = int(name.size() + 1 + ((name.size() + 1) & 1));
        const int comm = 22 + name_bytes;
        const juce::uint64 data = data_bytes();
        unsigned char rate80[10];
        double_to_ieee_80(rate80, sampleRate);
        auto id = [this](const char *c) { output->write(c, 4); };
        id("FORM");
        output->writeIntBigEndian(int(4 + 12 + 8 + comm + 16 + data + (data & 1)));
        id("AIFC");
        id("FVER");
        output->writeIntBigEndian(4);
        output->writeIntBigEndian(int(k_aifc_version));
        id("COMM");
        output->writeIntBigEndian(comm);
        output->writeShortBigEndian(short(numChannels));
        output->writeIntBigEndian(int(frames_));
        output->writeShortBigEndian(short(bitsPerSample));
        output->write(rate80, 10);
        id(usesFloatingPointData ? "fl32" : "NONE");
        output->writeByte(char(name.size()));
        output->write(name.data(), name.size());
        if (((name.size() + 1) & 1) != 0)
            output->writeByte(0);
        id("SSND");
        output->writeIntBigEndian(int(8 + data));
        output->writeIntBigEndian(0);
        output->writeIntBigEndian(0);
    }

    juce::int64 header_at_ = 0;
    juce::uint64 frames_ = 0;
};

} // namespace

juce::AudioFormatWriter *make_aifc_writer(juce::OutputStream *out, double rate, unsigned int channels, int bits,
                                          bool floats)
{
    const bool whole_bytes = bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (!out || !whole_bytes || channels == 0)
        return nullptr;
    return new AifcWriter(out, rate, channels, bits, floats && bits == 32);
}

} // namespace vyl::audio
