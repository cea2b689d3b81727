/*
 * The AIFF-C writer of the sound-file object: 32-bit float samples
 * ('fl32') or big-endian integers of 8 to 32 bits ('NONE'), in a file that
 * the toolkit's AIFF reader reads back as written.
 */
#ifndef VYL_AUDIO_AIFC_WRITER_H
#define VYL_AUDIO_AIFC_WRITER_H

#include <juce_audio_formats/juce_audio_formats.h>

namespace vyl::audio {

/* A writer onto the stream (which it owns), or null for a bit depth it
   cannot write.  Floats are written for 32 bits when asked. */
juce::AudioFormatWriter *make_aifc_writer(juce::OutputStream *out, double rate, unsigned int channels, int bits,
                                          bool floats);

} // namespace vyl::audio

#endif
