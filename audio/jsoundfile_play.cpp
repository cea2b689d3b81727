/*
 * The sound-file object's playback: the caller's audio callback renders
 * one block at a time through the resampler and the transport into the
 * playback buffer, a ring of blocks, and takes each block from there.
 * When the transport has stopped after a "start", the end-of-playback
 * callback is made once, on the caller's thread.
 */
#include <algorithm>
#include <cmath>

#include "jsoundfile_internal.h"

namespace vyl::audio {

namespace {

void silence(uint32_t channels, uint32_t frames, double **out)
{
    for (uint32_t c = 0; c < channels; ++c)
        if (out[c])
            std::fill(out[c], out[c] + frames, 0.0);
}

/* A block that does not fit in what is left of the ring starts it again;
   one longer than the ring grows it. */
void place_block(Playback &p, int frames)
{
    if (frames > p.buffer.getNumSamples()) {
        p.buffer.setSize(p.buffer.getNumChannels(), frames, false, true, true);
        p.start = 0;
    }
    if (p.start + frames > p.buffer.getNumSamples())
        p.start = 0;
}

/* One block through the resampler into the ring, copied out to the arrays
   given. */
void render(Playback &p, uint32_t channels, uint32_t frames, double **out)
{
    place_block(p, int(frames));
    juce::AudioSourceChannelInfo info(&p.buffer, p.start, int(frames));
    p.resampler.getNextAudioBlock(info);
    const uint32_t given = std::min<uint32_t>(channels, uint32_t(p.buffer.getNumChannels()));
    for (uint32_t c = 0; c < given; ++c) {
        if (!out[c])
            continue;
        const float *from = p.buffer.getReadPointer(int(c), p.start);
        for (uint32_t i = 0; i < frames; ++i)
            out[c][i] = from[i];
    }
    p.start += int(frames);
    if (p.start >= p.buffer.getNumSamples())
        p.start = 0;
}

} // namespace

void jsoundfile_prepare(SoundFileObject *x, uint32_t blocksize, const double *rate)
{
    x->blocksize = blocksize;
    if (rate && std::isfinite(*rate))
        x->sr = int32_t(*rate);
    if (x->parts->playback && blocksize)
        jsoundfile_prepare_chain(x);
}

void jsoundfile_prepare_chain(SoundFileObject *x)
{
    Playback &p = *x->parts->playback;
    const juce::ScopedLock hold(p.lock);
    const double rate = x->sr > 0 ? double(x->sr) : x->parts->reader->sampleRate;
    p.resampler.prepareToPlay(int(x->blocksize), rate);
    p.prepared = true;
}

void jsoundfile_playsamples(SoundFileObject *x, uint32_t channels, uint32_t frames, double **out)
{
    if (!out)
        return;
    if (!x->parts->playback)
        return silence(channels, frames, out);
    Playback &p = *x->parts->playback;
    bool ended = false;
    {
        const juce::ScopedLock hold(p.lock);
        if (!p.prepared)
            return silence(channels, frames, out);
        render(p, channels, frames, out);
        ended = !p.transport.isPlaying() && x->started && x->open && x->callback;
        if (ended)
            x->started = 0;
    }
    if (ended)
        x->callback(x->callback_object);
}

double jsoundfile_position(SoundFileObject *x)
{
    if (!x->open || !x->parts->playback)
        return 0.0;
    const juce::ScopedLock hold(x->parts->playback->lock);
    const double length = x->parts->playback->transport.getLengthInSeconds();
    return length > 0 ? x->parts->playback->transport.getCurrentPosition() / length : 0.0;
}

} // namespace vyl::audio
