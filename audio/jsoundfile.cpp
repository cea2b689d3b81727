/*
 * The sound-file object "jsoundfile": one sound file opened through the
 * toolkit's readers (or the raw format), read as floats, written whole,
 * and played back block by block.  Every method is called with raw
 * arguments; here are the class, the getters and the transport controls.
 * Reading, writing and playback live in their own files.
 */
#include <cmath>
#include <cstring>

#include "jsoundfile_internal.h"
#include "vyl/internal/sndfile.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/memory.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"
#include "vyl/symbol.h"

namespace vyl::audio {

namespace {

// Null until jsoundfile_initclass has finished. jsoundfile_new allocates from it, and a non-null
// value makes a later jsoundfile_initclass return at once.
t_class *s_class = nullptr;

// Carries an integer result in the pointer that the raw methods return; the caller casts it back.
// A null result is therefore the number 0, and -1 comes back as a pointer with all bits set.
void *as_result(t_atom_long value)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(value));
}

// The instance comes from object_alloc as plain memory, with no C++ constructor run on it. The
// unique_ptr members therefore sit in SoundFileParts, made with new here and deleted in
// jsoundfile_free.
SoundFileObject *jsoundfile_new()
{
    auto *x = static_cast<SoundFileObject *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->parts = new SoundFileParts();
    // The format "writefloats" uses until "format" is called or a successful open puts the opened
    // file's own code here.
    x->format = soundfile_code("FLAC");
    return x;
}

void jsoundfile_free(SoundFileObject *x)
{
    // Must come before the delete: closing reaches the playback chain, reader and file through
    // x->parts, and frees the markers and bytes, which the parts do not own.
    jsoundfile_close(x);
    delete x->parts;
}

void *open_method(SoundFileObject *x, t_atom_long path, const char *name, t_atom_long channels, t_atom_long frames)
{
    // The result is 0 for an opened file, otherwise -1 or the error code of the path or read step
    // that failed.
    return as_result(jsoundfile_open(x, t_pathid(path), name, channels, frames));
}

void close_method(SoundFileObject *x)
{
    jsoundfile_close(x);
}

void readfloats_method(SoundFileObject *x, float *out, t_atom_long start, t_atom_long frames, t_atom_long channels)
{
    // Start and frames are cut to 32 bits. A frames of -1 becomes 4294967295, which
    // jsoundfile_readfloats refuses as larger than an int.
    jsoundfile_readfloats(x, out, uint32_t(start), uint32_t(frames), channels);
}

void *writefloats_method(SoundFileObject *x, const float *in, t_atom_long frames, t_atom_long channels,
                         t_atom_long bits, t_atom_long floats)
{
    // Just the low byte of the flag counts: 1 means floats, but 256 has a zero low byte and means
    // integers.
    return as_result(jsoundfile_writefloats(x, in, uint32_t(frames), channels, bits, uint8_t(floats) != 0));
}

void *sr_method(SoundFileObject *x, double rate)
{
    // The range is tested before the cast because converting a double that does not fit an int32_t
    // is undefined. 44100.7 becomes 44100; NaN, infinity and too large values become 0, which
    // jsoundfile_prepare_chain takes as "use the file's own rate". A chain already prepared keeps
    // its rate until the next "preparetoplay".
    x->sr = std::isfinite(rate) && std::fabs(rate) < 2147483648.0 ? int32_t(rate) : 0;
    return as_result(x->sr);
}

void *format_method(SoundFileObject *x, t_atom_long format)
{
    // The code is stored unchecked. When writing, a code other than AIFF, FLAC or WAVE selects the
    // raw format.
    x->format = uint32_t(format);
    return as_result(x->format);
}

void *getformat(SoundFileObject *x)
{
    return as_result(x->format);
}

/* --- the reader's own values: 0 when closed --- */

juce::AudioFormatReader *reader_of(SoundFileObject *x)
{
    // The open flag is set as the last step of a successful open and cleared on release, so the
    // getters built on this see a reader that is completely set up, or none.
    return x->open ? x->parts->reader.get() : nullptr;
}
void *getsr(SoundFileObject *x)
{
    // The reader holds the rate as a double; the fraction is cut off here.
    return as_result(reader_of(x) ? t_atom_long(x->parts->reader->sampleRate) : 0);
}
void *getchannelcount(SoundFileObject *x)
{
    return as_result(reader_of(x) ? x->parts->reader->numChannels : 0);
}
void *getlength(SoundFileObject *x)
{
    // Counted in frames, not in samples over all channels. For the raw format it is the length
    // jsoundfile_open worked out from the byte count.
    return as_result(reader_of(x) ? x->parts->reader->lengthInSamples : 0);
}
void *getbitspersample(SoundFileObject *x)
{
    return as_result(reader_of(x) ? x->parts->reader->bitsPerSample : 0);
}
void *getisfloatdata(SoundFileObject *x)
{
    return as_result(reader_of(x) ? x->parts->reader->usesFloatingPointData : 0);
}

/* --- the instrument --- */

#define VYL_INSTRUMENT_GETTER(name, field) \
    void *name(SoundFileObject *x) { return as_result(x->field); }
// These read the object's own fields, which take_instrument fills from an AIFF header, so unlike
// the getters above they do not look at the reader or the open flag.
VYL_INSTRUMENT_GETTER(getsustainloopmode, sustain_mode)
VYL_INSTRUMENT_GETTER(getsustainloopstart, sustain_start)
VYL_INSTRUMENT_GETTER(getsustainloopend, sustain_end)
VYL_INSTRUMENT_GETTER(getreleaseloopmode, release_mode)
VYL_INSTRUMENT_GETTER(getreleaseloopstart, release_start)
VYL_INSTRUMENT_GETTER(getreleaseloopend, release_end)
VYL_INSTRUMENT_GETTER(getbasepitch, base_pitch)
VYL_INSTRUMENT_GETTER(getdetune, detune)
VYL_INSTRUMENT_GETTER(getlowpitch, low_pitch)
VYL_INSTRUMENT_GETTER(gethighpitch, high_pitch)
VYL_INSTRUMENT_GETTER(getlowvelocity, low_velocity)
VYL_INSTRUMENT_GETTER(gethighvelocity, high_velocity)
VYL_INSTRUMENT_GETTER(getgain, gain)
#undef VYL_INSTRUMENT_GETTER

/* The first marker with the id: its position, or 0.  The walk ends at the
   end of the copy whatever its count says. */
void *searchmarkers(SoundFileObject *x, t_atom_long id)
{
    // Null unless an AIFF file's header gave a marker chunk.
    if (!x->markers)
        return as_result(0);
    // The copy has an 8-byte chunk header, a 2-byte count at offset 8, and the markers from offset
    // 10. Each marker is a 2-byte id, a 4-byte position, and a name made of a length byte and its
    // characters. The fields are copied out with memcpy, so their alignment does not matter.
    const auto *m = static_cast<const unsigned char *>(x->markers);
    const size_t end = size_t(sysmem_ptrsize(x->markers));
    uint16_t count = 0;
    std::memcpy(&count, m + 8, 2);
    size_t at = 10;
    // Seven bytes are the fixed part of a marker, up to and including the length byte. The name is
    // skipped and not read, so it needs no check of its own.
    for (uint16_t i = 0; i < count && at + 7 <= end; ++i) {
        int16_t marker = 0;
        int32_t position = 0;
        std::memcpy(&marker, m + at, 2);
        std::memcpy(&position, m + at + 2, 4);
        if (marker == id)
            return as_result(position);
        // The name with its length byte is padded to an even size. A length of 2 gives 3 bytes and
        // 1 of padding, a length of 3 gives 4 bytes and none; both move on by 10.
        const size_t name = 1 + m[at + 6];
        at += 6 + name + (name & 1);
    }
    // A marker that is not found gives the same 0 as a marker placed at the first frame.
    return as_result(0);
}

/* --- playback controls --- */

void start(SoundFileObject *x)
{
    if (!x->parts->playback)
        return;
    // The rewind, the start and the started flag are one step under the lock.
    // jsoundfile_playsamples tests and clears the flag under the same lock, so one "start" leads
    // to at most one end callback.
    const juce::ScopedLock hold(x->parts->playback->lock);
    x->parts->playback->transport.setPosition(0.0);
    x->parts->playback->transport.start();
    x->started = 1;
}
/* The transport starts and stops by its own flags, and waits for the block
   being played to see a stop: neither takes the lock. */
void stop(SoundFileObject *x)
{
    // The started flag stays set, so the next block rendered finds the transport stopped and makes
    // the end callback. "pause" is registered to this same function.
    if (x->parts->playback)
        x->parts->playback->transport.stop();
}
void resume(SoundFileObject *x)
{
    // Goes on from the current position and leaves the started flag as it is, unlike start.
    if (x->parts->playback)
        x->parts->playback->transport.start();
}
void loop(SoundFileObject *x, t_atom_long on)
{
    if (!x->parts->playback)
        return;
    // Held over both calls so that no block renders with the transport and the reader source set
    // differently.
    const juce::ScopedLock hold(x->parts->playback->lock);
    x->parts->playback->transport.setLooping(on != 0);
    x->parts->playback->source.setLooping(on != 0);
}
/* Only a positive finite ratio is taken: the resampler cannot play
   backwards, nor at no speed. */
void speed(SoundFileObject *x, const double *ratio)
{
    // Written as !(ratio > 0) so that NaN is refused too. A ratio of 2 uses up two source samples
    // for each one played: double speed, an octave higher.
    if (!x->parts->playback || !ratio || !(*ratio > 0) || !std::isfinite(*ratio))
        return;
    const juce::ScopedLock hold(x->parts->playback->lock);
    x->parts->playback->resampler.setResamplingRatio(*ratio);
}
void getposition(SoundFileObject *x, double *out)
{
    // The position is a fraction of the length, not a time: 5 seconds into a 20-second file gives
    // 0.25. It is 0 when closed or without a playback chain.
    if (out)
        *out = jsoundfile_position(x);
}
void preparetoplay(SoundFileObject *x, t_atom_long blocksize, const double *rate)
{
    // A block size given before a file is open is not lost: it is stored, and build_playback
    // prepares the new chain with it. A null rate keeps the one already set.
    jsoundfile_prepare(x, uint32_t(blocksize), rate);
}
void playsamples(SoundFileObject *x, t_atom_long channels, t_atom_long frames, double **out)
{
    jsoundfile_playsamples(x, uint32_t(channels), uint32_t(frames), out);
}
void setcallback(SoundFileObject *x, t_object *object, t_soundfile_callback fn)
{
    // A null function turns the callback off, since jsoundfile_playsamples tests the function and
    // not the object.
    x->callback_object = object;
    x->callback = fn;
}

} // namespace

} // namespace vyl::audio

using namespace vyl::audio;

extern "C" void jsoundfile_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("jsoundfile", as_method(jsoundfile_new), as_method(jsoundfile_free),
                           sizeof(SoundFileObject), nullptr, 0);
    const struct {
        const char *name;
        method fn;
    } methods[] = {
        {"open", as_method(open_method)},
        {"close", as_method(close_method)},
        {"readfloats", as_method(readfloats_method)},
        {"writefloats", as_method(writefloats_method)},
        {"sr", as_method(sr_method)},
        {"getsr", as_method(getsr)},
        {"format", as_method(format_method)},
        {"getformat", as_method(getformat)},
        {"getchannelcount", as_method(getchannelcount)},
        {"getlength", as_method(getlength)},
        {"getbitspersample", as_method(getbitspersample)},
        {"getisfloatdata", as_method(getisfloatdata)},
        {"getsustainloopmode", as_method(getsustainloopmode)},
        {"getsustainloopstart", as_method(getsustainloopstart)},
        {"getsustainloopend", as_method(getsustainloopend)},
        {"getreleaseloopmode", as_method(getreleaseloopmode)},
        {"getreleaseloopstart", as_method(getreleaseloopstart)},
        {"getreleaseloopend", as_method(getreleaseloopend)},
        {"getbasepitch", as_method(getbasepitch)},
        {"getdetune", as_method(getdetune)},
        {"getlowpitch", as_method(getlowpitch)},
        {"gethighpitch", as_method(gethighpitch)},
        {"getlowvelocity", as_method(getlowvelocity)},
        {"gethighvelocity", as_method(gethighvelocity)},
        {"getgain", as_method(getgain)},
        {"searchmarkers", as_method(searchmarkers)},
        {"start", as_method(start)},
        {"stop", as_method(stop)},
        {"pause", as_method(stop)},
        {"resume", as_method(resume)},
        {"loop", as_method(loop)},
        {"speed", as_method(speed)},
        {"getposition", as_method(getposition)},
        {"preparetoplay", as_method(preparetoplay)},
        {"playsamples", as_method(playsamples)},
        {"setcallback", as_method(setcallback)},
    };
    // ATOMTYPE_CANT passes the arguments raw instead of as atoms. Nothing converts them, so
    // callers must match each function's C signature, including the doubles passed by address.
    for (const auto &m : methods)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
    // When set, "readfloats" takes the reader's words as float bits even if the reader reports
    // integers.
    class_addattr(c, attr_offset_new("forcefloat", _sym_(char), 0, nullptr, nullptr, offsetof(SoundFileObject, forcefloat)));
    class_register(gensym("nobox"), c);
    s_class = c;
}
