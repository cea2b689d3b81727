/*
 * Inputs the toolkit's readers are not given: files whose headers lead a
 * toolkit reader into undefined behaviour, found by fuzzing.
 */
#ifndef VYL_AUDIO_TOOLKIT_GUARD_H
#define VYL_AUDIO_TOOLKIT_GUARD_H

#include <juce_audio_formats/juce_audio_formats.h>

namespace vyl::audio {

/* Whether the stream (left at its start) may go to the toolkit's readers:
   not an extensible WAVE file of more than 128 channels, whose channels the
   toolkit's WAVE reader numbers past the end of its channel types, nor a
   WAVE or AIFF file with a chunk besides its samples that claims more
   bytes than the file holds (the readers allocate what a chunk claims, up
   to 4 GB for a file of a few bytes), nor an AIFF file whose markers or
   comments chunk counts more entries than it holds. */
bool toolkit_readers_take(juce::InputStream &in);

/* Whether a reader made may be read from: one with no channels, or with a
   channel count that is negative as an int (the toolkit's WAVE reader takes
   the 16-bit field as signed, then unsigned), would have its reads index
   outside the caller's channels; one whose frames are larger than the
   toolkit's WAVE and AIFF readers' buffer (5,760 bytes, e.g. more than
   1,440 channels of 32 bits) would never finish a read, and one whose
   frames are less than a byte would divide by zero. */
bool toolkit_reader_usable(const juce::AudioFormatReader &reader);

} // namespace vyl::audio

#endif
