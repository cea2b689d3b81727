/*
 * Inputs the toolkit's readers are not given: files whose headers lead a
 * toolkit reader into undefined behaviour, found by fuzzing.
 */
#ifndef VYL_AUDIO_TOOLKIT_GUARD_H
#define VYL_AUDIO_TOOLKIT_GUARD_H

#include <juce_core/juce_core.h>

namespace vyl::audio {

/* Whether the stream (left at its start) may go to the toolkit's readers:
   not an extensible WAVE file of more than 128 channels, whose channels the
   toolkit's WAVE reader numbers past the end of its channel types. */
bool toolkit_readers_take(juce::InputStream &in);

} // namespace vyl::audio

#endif
