/*
 * The sound-file object's "writefloats": interleaved float samples written
 * as a whole file in the object's format.  The file is written beside the
 * old one and renamed over it once whole, so a failed write keeps the old
 * file; every writer is given samples of its own kind (floats, or integers
 * from samples clamped to -1 ... 1).
 */
#include <cstring>
#include <vector>

#include "aifc_writer.h"
#include "jsoundfile_internal.h"
#include "vyl/internal/sndfile.h"
#include "vyl/internal/sysfile.h"
#include "vyl/post.h"
#include "wuz_raw_format.h"

namespace vyl::audio {

namespace {

/* The toolkit's output stream onto a file handle, which it closes. */
class HandleOutputStream : public juce::OutputStream {
public:
    explicit HandleOutputStream(t_filehandle file) : file_(file) {}
    ~HandleOutputStream() override
    {
        if (failed_)
            sysfile_setfailed(file_);
        sysfile_close(file_);
    }

    void flush() override {}
    bool setPosition(juce::int64 at) override
    {
        return sysfile_setpos_64(file_, SYSFILE_FROMSTART, t_ptr_int(at)) == 0;
    }
    juce::int64 getPosition() override
    {
        t_ptr_size at = 0;
        sysfile_getpos_64(file_, &at);
        return juce::int64(at);
    }
    bool write(const void *bytes, size_t count) override
    {
        t_ptr_size n = t_ptr_size(count);
        if (sysfile_write(file_, &n, bytes) != 0 || n != t_ptr_size(count))
            failed_ = true;
        return !failed_;
    }
    void fail() { failed_ = true; }

private:
    t_filehandle file_;
    bool failed_ = false;
};

juce::AudioFormatWriter *make_writer(uint32_t format, juce::OutputStream *out, double rate, unsigned channels,
                                     int bits, bool floats)
{
    const juce::StringPairArray none;
    if (format == soundfile_code("AIFF"))
        return make_aifc_writer(out, rate, channels, bits, floats);
    if (format == soundfile_code("FLAC"))
        return juce::FlacAudioFormat().createWriterFor(out, rate, channels, bits, none, 0);
    if (format == soundfile_code("WAVE"))
        return juce::WavAudioFormat().createWriterFor(out, rate, channels, bits, none, 0);
    return WuzRawAudioFormat().createWriterForFloat(out, rate, channels, bits, floats);
}

/* One channel of the interleaved source, as the writer takes it: float bits,
   or integers of the sample clamped to -1 ... 1 and cut toward zero. */
std::vector<int> channel_for(const juce::AudioFormatWriter &writer, const float *in, uint32_t frames, size_t channels,
                             size_t c)
{
    std::vector<int> out(frames);
    for (uint32_t i = 0; i < frames; ++i) {
        const float v = in[size_t(i) * channels + c];
        if (writer.isFloatingPoint())
            std::memcpy(&out[i], &v, 4);
        else
            out[i] = v == v ? int(double(juce::jlimit(-1.0f, 1.0f, v)) * 2147483647.0) : 0;
    }
    return out;
}

} // namespace

t_atom_long jsoundfile_writefloats(SoundFileObject *x, const float *in, uint32_t frames, t_atom_long channels,
                                   t_atom_long bits, bool floats)
{
    if (!in || frames == 0 || channels <= 0)
        return -1;
    t_filehandle file = nullptr;
    if (!x->parts->file || sysfile_openreplacing(x->parts->file->getFullPathName().toRawUTF8(), &file) != 0) {
        error("jsoundfile_writefloats: could not create output stream. check permissions of output directory.");
        return -1;
    }
    auto *stream = new HandleOutputStream(file);
    std::unique_ptr<juce::AudioFormatWriter> writer(
        make_writer(x->format, stream, x->sr, unsigned(channels), bits == 0 ? 24 : int(bits), floats));
    if (!writer) {
        stream->fail();
        delete stream;
        error("jsoundfile_writefloats: bogus format specified");
        return -1;
    }
    std::vector<std::vector<int>> split;
    std::vector<const int *> planes;
    for (size_t c = 0; c < size_t(channels); ++c)
        planes.push_back(split.emplace_back(channel_for(*writer, in, frames, size_t(channels), c)).data());
    planes.push_back(nullptr);
    const bool written = writer->write(planes.data(), int(frames));
    if (!written)
        stream->fail();
    writer.reset(); // finishes the file, then closes it: renamed over the old one unless it failed
    if (!written) {
        error("jsoundfile_writefloats: not enough memory for file, try running in 64-bits");
        return -1;
    }
    return 0;
}

} // namespace vyl::audio
