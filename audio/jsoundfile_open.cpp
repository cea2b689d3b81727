/*
 * The sound-file object's reading side: "open" finds a reader among the
 * toolkit's formats and the raw one, takes an AIFF file's instrument and
 * markers from its header, and builds the playback chain; "readfloats"
 * reads frames as floats, mixed down or spread over the channels asked.
 */
#include <cstring>
#include <limits>
#include <vector>

#include "jsoundfile_internal.h"
#include "vyl/internal/sndfile.h"
#include "vyl/memory.h"
#include "vyl/path.h"
#include "vyl/path_names.h"
#include "vyl/post.h"
#include "vyl/sysfile.h"
#include "toolkit_guard.h"
#include "wuz_raw_format.h"

namespace vyl::audio {

namespace {

/* A 32-bit integer word as a sample: 2^-31. */
constexpr float k_word_scale = 4.656613e-10f;

// The reader delivers 32-bit words in int arrays for both kinds of file. For float data the word
// is the float's bit pattern, copied with memcpy because reading an int through a float pointer
// breaks the aliasing rules. For integers the word is scaled: 1073741824 becomes about 0.5.
template <bool Floats> float sample_of(int word)
{
    if constexpr (Floats) {
        float f;
        std::memcpy(&f, &word, 4);
        return f;
    } else
        return float(word) * k_word_scale;
}

/* The channels' words as samples into the destination: interleaved, or
   their mean. */
template <bool Floats> void interleave(const std::vector<int *> &channels, float *out, size_t frames, bool mixdown)
{
    const size_t n = channels.size();
    if (mixdown) {
        for (size_t i = 0; i < frames; ++i) {
            // Summed in double and divided by the channel count, so the mix cannot exceed its
            // loudest channel: 1.0 and 0.5 give 0.75.
            double sum = 0;
            for (size_t c = 0; c < n; ++c)
                sum += sample_of<Floats>(channels[c][i]);
            out[i] = float(sum / double(n));
        }
        return;
    }
    // Channel c of frame i goes to i * n + c: with two channels, frame 3 of channel 1 lands at
    // index 7.
    for (size_t c = 0; c < n; ++c) {
        const int *from = channels[c];
        for (size_t i = 0; i < frames; ++i)
            out[i * n + c] = sample_of<Floats>(from[i]);
    }
}

// The raw format is registered last because the manager asks the formats in order, so the others
// get to recognise a stream first. The manager owns the format object passed to it.
void register_formats(juce::AudioFormatManager &formats)
{
    formats.registerBasicFormats();
    formats.registerFormat(new WuzRawAudioFormat(), false);
}

uint32_t format_code(const juce::String &name)
{
    if (name == "FLAC file")
        return soundfile_code("FLAC");
    if (name == "WAV file")
        return soundfile_code("WAVE");
    if (name == "AIFF file")
        return soundfile_code("AIFF");
    if (name == WuzRawAudioFormat::k_name)
        return soundfile_code("DATA");
    return soundfile_code("????");
}

// No byte swap is done, so the bytes must already be in host order.
int16_t host16(const unsigned char *p)
{
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

/* The instrument fields from the 'INST' copy (bytes 8 on, after its
   header). */
void take_instrument(SoundFileObject *x, const unsigned char *inst)
{
    // Pitches and velocities are unsigned bytes, but detune is signed: a byte of 0xF6 means -10.
    x->base_pitch = inst[8];
    x->detune = int8_t(inst[9]);
    x->low_pitch = inst[10];
    x->high_pitch = inst[11];
    x->low_velocity = inst[12];
    x->high_velocity = inst[13];
    x->gain = host16(inst + 14);
    // In AIFF a loop's start and end are marker ids, not frame numbers; "searchmarkers" turns them
    // into positions.
    x->sustain_mode = host16(inst + 16);
    x->sustain_start = host16(inst + 18);
    x->sustain_end = host16(inst + 20);
    x->release_mode = host16(inst + 22);
    x->release_start = host16(inst + 24);
    x->release_end = host16(inst + 26);
}

/* An AIFF file's instrument and markers, read from its header through the
   handle. */
void take_aiff_extras(SoundFileObject *x, t_filehandle file)
{
    t_soundfile_info info{};
    // The address is just a non-null mark that asks for the chunk. After a failed call the fields
    // may still hold it, which is why the return below frees nothing.
    info.instrument = info.markers = &info; // both asked for
    if (soundfile_readheader(file, soundfile_code("AIFF"), &info) != 0)
        return;
    if (info.instrument)
        take_instrument(x, static_cast<const unsigned char *>(info.instrument));
    // The instrument's values are copied out by now, so its block can go. The marker block passes
    // to the object and is freed in jsoundfile_release.
    sysmem_freeptr(info.instrument);
    x->markers = info.markers;
}

// The format is chosen by file extension alone, so an unknown extension gives no reader whatever
// the contents. The false leaves the stream with this function when no reader is made; a reader
// that is made owns the stream, hence the release.
std::unique_ptr<juce::AudioFormatReader> reader_for_file(juce::AudioFormatManager &formats, const juce::File &file)
{
    juce::AudioFormat *format = formats.findFormatForFileExtension(file.getFileExtension());
    auto stream = file.createInputStream();
    if (!format || !stream || !toolkit_readers_take(*stream))
        return nullptr;
    std::unique_ptr<juce::AudioFormatReader> reader(format->createReaderFor(stream.get(), false));
    if (reader)
        stream.release(); // the reader's now
    return reader;
}

/* Reads the whole file of the folder into the object's block. */
t_atom_long read_whole(SoundFileObject *x, t_pathid path, const char *name, t_ptr_size &size)
{
    // The handle is closed before the read's error is looked at, so no path leaves it open. The
    // size is that of the block obtained, and 0 without one.
    t_filehandle file = nullptr;
    if (short err = path_opensysfile(name, path, &file, PATH_READ_PERM))
        return err;
    t_kernel_err err = sysfile_readtoptr(file, &x->bytes);
    sysfile_close(file);
    size = x->bytes ? sysmem_ptrsize(x->bytes) : 0;
    return err;
}

void build_playback(SoundFileObject *x, t_atom_long channels, t_atom_long frames)
{
    // A negative channel count means as many as the file has. The frames become the length of the
    // ring that blocks are rendered into.
    const int count = channels < 0 ? int(x->parts->reader->numChannels) : int(channels);
    x->parts->playback = std::make_unique<Playback>(x->parts->reader.get(), count, int(frames));
    // Without a block size from an earlier "preparetoplay" the chain stays unprepared, and
    // jsoundfile_playsamples gives silence.
    if (x->blocksize)
        jsoundfile_prepare_chain(x);
}

} // namespace


// The members are built in the order Playback declares them: source, transport, resampler. They
// are destroyed in reverse, so each outlives the one that pulls from it. Both false arguments mean
// "do not delete the input": the reader belongs to SoundFileParts and the transport is a member.
Playback::Playback(juce::AudioFormatReader *reader, int channels, int frames)
    : source(reader, false), resampler(&transport, false, 2), buffer(juce::jmax(channels, 0), frames)
{
    // A new AudioBuffer's samples are not initialised.
    buffer.clear();
    // No read-ahead: a read-ahead buffer needs a thread to fill it, and the
    // blocks are read on the caller's thread.
    transport.setSource(&source, 0, nullptr, 0.0, 2);
    transport.setPosition(0.0);
}

t_atom_long jsoundfile_open(SoundFileObject *x, t_pathid path, const char *name, t_atom_long channels,
                            t_atom_long frames)
{
    juce::AudioFormatManager formats;
    register_formats(formats);
    // Cleared before anything is torn down, so the getters and "readfloats" treat the object as
    // closed until the last step sets it again.
    x->open = 0;
    if (x->parts->playback)
        x->parts->playback->transport.stop();
    jsoundfile_close(x);
    // Opening without a name amounts to a close, but reports -1.
    if (!name)
        return -1;
    t_filehandle extras = nullptr;
    // A negative path means the name alone locates the file: it is streamed from disk and stays
    // named for "writefloats". With a folder id the whole file is read into memory instead and no
    // file is named, so "writefloats" has no target.
    if (path < 0) {
        char posix[MAX_PATH_CHARS] = "";
        if (short err = path_toabsolutesystempath(path, name, posix))
            return err;
        x->parts->file = std::make_unique<juce::File>(juce::String::fromUTF8(posix));
        x->parts->reader = reader_for_file(formats, *x->parts->file);
        // A second handle on the same file for the header chunks that the reader does not hand
        // over. Failing to get it does not fail the open.
        if (x->parts->reader && path_opensysfile(posix, 0, &extras, PATH_READ_PERM) != 0)
            extras = nullptr;
    } else {
        t_ptr_size size = 0;
        if (t_atom_long err = read_whole(x, path, name, size))
            return err;
        // The false means the stream does not copy the block, so x->bytes must stay allocated for
        // as long as the reader lives.
        auto stream = std::make_unique<juce::MemoryInputStream>(x->bytes, size_t(size), false);
        if (toolkit_readers_take(*stream))
            x->parts->reader.reset(formats.createReaderFor(std::move(stream)));
        if (x->parts->reader && sysfile_openptrsize(x->bytes, size, 0, &extras) != 0)
            extras = nullptr;
    }
    if (!x->parts->reader || !toolkit_reader_usable(*x->parts->reader)) {
        if (extras)
            sysfile_close(extras);
        jsoundfile_release(x); // the file stays named, for "writefloats" to make
        return -1;
    }
    x->format = format_code(x->parts->reader->getFormatName());
    if (x->format == soundfile_code("AIFF") && extras)
        take_aiff_extras(x, extras);
    // For raw data the length is set here as one frame for every 4 bytes: a 4000-byte file has
    // 1000 frames. Without the extra handle the size stays 0, and so does the length.
    if (x->format == soundfile_code("DATA")) {
        t_ptr_size eof = 0;
        if (extras)
            sysfile_geteof_64(extras, &eof);
        x->parts->reader->lengthInSamples = juce::int64(eof / 4);
    }
    if (extras)
        sysfile_close(extras);
    // With no frames asked the file is open for reading alone: the transport controls then do
    // nothing and blocks come out silent.
    if (frames > 0)
        build_playback(x, channels, frames);
    x->open = 1;
    return 0;
}

void jsoundfile_close(SoundFileObject *x)
{
    jsoundfile_release(x);
    x->parts->file.reset();
}

// The order matters: the playback chain holds a plain pointer to the reader, and the reader may be
// reading from x->bytes. The pointers are set to null because a release can follow another, as
// when a failed open is followed by a close.
void jsoundfile_release(SoundFileObject *x)
{
    x->parts->playback.reset();
    x->parts->reader.reset();
    sysmem_freeptr(x->markers);
    x->markers = nullptr;
    sysmem_freeptr(x->bytes);
    x->bytes = nullptr;
    x->open = 0;
}

void jsoundfile_readfloats(SoundFileObject *x, float *out, uint32_t start, uint32_t frames, t_atom_long channels)
{
    // The read call takes the frame count as an int, hence the upper bound. A refused request
    // leaves the destination untouched.
    if (!x->open || !x->parts->reader || !out || channels <= 0 || channels > 1024 || frames == 0 ||
        frames > uint32_t(std::numeric_limits<int>::max()))
        return;
    const int file_channels = int(x->parts->reader->numChannels);
    // One channel asked of a file with several reads them all and averages them. Otherwise exactly
    // the channels asked are read.
    const bool mixdown = channels == 1 && file_channels > 1;
    const int read_channels = mixdown ? file_channels : int(channels);
    // One block for every channel's words, which the read fills whole.
    std::unique_ptr<int[]> words(new int[size_t(read_channels) * frames]);
    std::vector<int *> dest;
    // Each channel gets its own run of the block: for 2 channels of 100 frames they begin at words
    // 0 and 100.
    for (int c = 0; c < read_channels; ++c)
        dest.push_back(words.get() + size_t(c) * frames);
    // The final true fills channels the file lacks with copies of its last one, so a mono file
    // read as two channels gives the same samples in both.
    if (!x->parts->reader->read(dest.data(), read_channels, juce::int64(start), int(frames), true)) {
        cpost("jsoundfile fail\n");
        return;
    }
    const bool floats = x->parts->reader->usesFloatingPointData || x->forcefloat;
    (floats ? interleave<true> : interleave<false>)(dest, out, frames, mixdown);
}

} // namespace vyl::audio
