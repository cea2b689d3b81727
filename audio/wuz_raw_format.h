/*
 * The headerless raw audio format: mono 32-bit big-endian samples, read
 * from any stream (so it takes whatever no other format does), written at
 * 8, 16, 24 or 32 bits, big-endian, channels interleaved.
 */
#ifndef VYL_AUDIO_WUZ_RAW_FORMAT_H
#define VYL_AUDIO_WUZ_RAW_FORMAT_H

#include <juce_audio_formats/juce_audio_formats.h>

namespace vyl::audio {

class WuzRawAudioFormat : public juce::AudioFormat {
public:
    static constexpr const char *k_name = "Wuz Raw file";

    WuzRawAudioFormat();

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;
    bool canDoStereo() override { return false; }
    bool canDoMono() override { return true; }

    juce::AudioFormatReader *createReaderFor(juce::InputStream *source, bool deleteStreamIfOpeningFails) override;
    juce::AudioFormatWriter *createWriterFor(juce::OutputStream *out, double rate, unsigned int channels, int bits,
                                             const juce::StringPairArray &metadata, int quality) override;
    /* The writer with floats for 32-bit samples when asked. */
    juce::AudioFormatWriter *createWriterForFloat(juce::OutputStream *out, double rate, unsigned int channels,
                                                  int bits, bool floats);
};

} // namespace vyl::audio

#endif
