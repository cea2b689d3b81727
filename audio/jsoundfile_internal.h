/*
 * The sound-file object's instance and what its files share: opening and
 * reading, writing, and block-by-block playback.
 */
#ifndef VYL_AUDIO_JSOUNDFILE_INTERNAL_H
#define VYL_AUDIO_JSOUNDFILE_INTERNAL_H

#include <memory>

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include "vyl/internal/jsoundfile.h"
#include "vyl/object.h"
#include "vyl/pathobject.h"

namespace vyl::audio {

typedef void (*t_soundfile_callback)(t_object *x);

/* The playback chain over the open reader.  The reader source and the
   transport's position are not safe to change while a block renders, so
   the block and every control hold the lock. */
struct Playback {
    juce::CriticalSection lock;
    juce::AudioFormatReaderSource source;
    juce::AudioTransportSource transport;
    juce::ResamplingAudioSource resampler;
    juce::AudioBuffer<float> buffer;
    int start = 0; /* the ring position in the buffer */
    bool prepared = false;

    Playback(juce::AudioFormatReader *reader, int channels, int frames);
};

/* The toolkit's side of the object; the reader owns its stream. */
struct SoundFileParts {
    std::unique_ptr<juce::File> file;
    std::unique_ptr<juce::AudioFormatReader> reader;
    std::unique_ptr<Playback> playback;
};

struct SoundFileObject {
    t_object ob;
    t_object *callback_object;
    t_soundfile_callback callback;
    SoundFileParts *parts;
    char *bytes;    /* the whole file, when read through a file handle */
    void *markers;  /* the 'MARK' copy in host order */
    int32_t sr;
    uint32_t blocksize;
    uint32_t format;
    int32_t sustain_mode, sustain_start, sustain_end;
    int32_t release_mode, release_start, release_end;
    int32_t base_pitch, detune, low_pitch, high_pitch, low_velocity, high_velocity;
    int32_t gain;
    char started;
    char forcefloat;
    char open;
};

t_atom_long jsoundfile_open(SoundFileObject *x, t_pathid path, const char *name, t_atom_long channels,
                            t_atom_long frames);
void jsoundfile_close(SoundFileObject *x);
/* Frees the reader, the playback chain, the markers and the bytes, keeping
   the named file. */
void jsoundfile_release(SoundFileObject *x);
void jsoundfile_readfloats(SoundFileObject *x, float *out, uint32_t start, uint32_t frames, t_atom_long channels);
t_atom_long jsoundfile_writefloats(SoundFileObject *x, const float *in, uint32_t frames, t_atom_long channels,
                                   t_atom_long bits, bool floats);
void jsoundfile_prepare(SoundFileObject *x, uint32_t blocksize, const double *rate);
/* Prepares the playback chain for the block size and the output rate (the
   file's own while none is set). */
void jsoundfile_prepare_chain(SoundFileObject *x);
void jsoundfile_playsamples(SoundFileObject *x, uint32_t channels, uint32_t frames, double **out);
double jsoundfile_position(SoundFileObject *x);

} // namespace vyl::audio

#endif
