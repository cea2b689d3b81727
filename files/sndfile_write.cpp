/*
 * Writing sound-file headers: WAVE (extensible from three channels on),
 * AIFF for linear samples and AIFF-C for any other encoding, and NeXT/Sun.
 */
#include <vector>

#include "sndfile_internal.h"
#include "vyl/ieee80.h"
#include "vyl/sndfile.h"
#include "vyl/sysfile.h"

namespace {

using namespace vyl::sndfile;

/* A header being assembled, in one byte order. */
class Header {
public:
    explicit Header(bool big) : big_(big) {}

    // A four-letter code goes out high byte first whatever the header's byte order, so the tags of
    // a little-endian WAVE header still read forwards.
    Header &id(const char *c) { return u32be(code(c)); }
    Header &u16(uint32_t v) { return big_ ? bytes({v >> 8, v}) : bytes({v, v >> 8}); }
    Header &u32(uint32_t v) { return big_ ? u32be(v) : bytes({v, v >> 8, v >> 16, v >> 24}); }
    Header &u32be(uint32_t v) { return bytes({v >> 24, v >> 16, v >> 8, v}); }
    Header &raw(const unsigned char *p, size_t n)
    {
        out_.insert(out_.end(), p, p + n);
        return *this;
    }
    t_kernel_err write(t_filehandle file) const
    {
        t_ptr_size n = out_.size();
        sysfile_write(file, &n, out_.data()); // write errors are the caller's to find
        return 0;
    }

private:
    // Each value is cut to its low byte here, which is why the callers pass shifted values without
    // masking them: u16(0xFFFE) in a little-endian header stores FE, then FF.
    Header &bytes(std::initializer_list<uint32_t> list)
    {
        for (uint32_t b : list)
            out_.push_back(static_cast<unsigned char>(b));
        return *this;
    }

    bool big_;
    std::vector<unsigned char> out_;
};

// The WAVE format tag for a compression code. Any code not tested for falls through to 1, the tag
// of linear samples.
uint16_t wave_tag(t_fourcc compression)
{
    if (compression == code("FL32") || compression == code("FL64"))
        return 3;
    if (compression == code("ALAW"))
        return 6;
    if (compression == code("ULAW"))
        return 7;
    return 1;
}

t_kernel_err write_wave(t_filehandle file, int64_t size, long channels, long bytes, long rate, t_fourcc compression)
{
    const bool extensible = channels >= 3;
    const uint32_t bits = uint32_t(bytes * 8);
    Header h(false);
    // The RIFF size counts everything after its own field: 4 for "WAVE", 8 + 18 for the format
    // chunk and 8 for the data chunk's head make 38, and a 40-byte format chunk makes it 60. A
    // change to the fields below must change these sums too.
    h.id("RIFF").u32(uint32_t(size + (extensible ? 60 : 38))).id("WAVE");
    h.id("fmt ").u32(extensible ? 40 : 18).u16(extensible ? 0xFFFE : wave_tag(compression)).u16(uint32_t(channels));
    h.u32(uint32_t(rate)).u32(uint32_t(rate * channels * bytes)).u16(uint32_t(channels * bytes)).u16(bits);
    // The length of the extension that follows. Its 22 bytes are 2 of sample bits, 4 of speaker
    // mask, 4 of format tag and the tail, which therefore has to be 12 bytes long.
    h.u16(extensible ? 22 : 0);
    if (extensible) {
        // One bit is set per channel from the lowest up, so 6 channels give 0x3F. From 32 channels
        // on the full mask is used, because shifting a 32-bit value by 32 or more is undefined.
        const uint32_t mask = channels >= 32 ? 0xFFFFFFFFu : (uint32_t(1) << channels) - 1;
        h.u16(bits).u32(mask).u32(wave_tag(compression)).raw(k_subformat_tail, sizeof k_subformat_tail);
    }
    return h.id("data").u32(uint32_t(size)).write(file);
}

/* The AIFF-C name of a compression code. */
uint32_t aifc_type(t_fourcc compression)
{
    for (const char *c : {"ALAW", "FL32", "FL64", "ULAW"})
        if (compression == code(c))
            return compression | 0x20202000u; // the letters in lower case, the digits kept
    return compression;
}

/* The sample size an AIFF-C reader needs to take the samples whole. */
uint32_t aifc_sample_bits(t_fourcc compression, long bytes)
{
    if (compression == code("FL32"))
        return 32;
    if (compression == code("FL64"))
        return 64;
    if (compression == code("ALAW") || compression == code("ULAW"))
        return 16;
    return uint32_t(bytes * 8);
}

// Builds the plain form for "NONE" and the AIFF-C form otherwise. Both share the sample rate as a
// ten-byte extended float and the closing sound chunk.
t_kernel_err write_aiff(t_filehandle file, int64_t size, long channels, long bytes, long rate, t_fourcc compression)
{
    unsigned char rate80[10];
    double_to_ieee_80(rate80, double(rate));
    // A frame is one sample for every channel: 4000 bytes of 2-byte stereo are 1000 frames.
    const auto frames = uint32_t(int32_t(size) / int32_t(bytes * channels));
    const bool plain = compression == code("NONE");
    Header h(true);
    if (plain) {
        // After the size field come 4 bytes of form type, 8 + 18 of common chunk and 16 of sound
        // chunk before the samples, together 46.
        h.id("FORM").u32(uint32_t(size + 46)).id("AIFF");
        h.id("COMM").u32(18).u16(uint32_t(channels)).u32(frames).u16(uint32_t(bytes * 8)).raw(rate80, 10);
    } else {
        // The AIFF-C form adds 12 bytes of version chunk and 6 in the common chunk, for the
        // encoding and an empty name padded to two bytes: 46 + 12 + 6 = 64.
        h.id("FORM").u32(uint32_t(size + 64)).id("AIFC").id("FVER").u32(4).u32(0xA2805140u);
        h.id("COMM").u32(24).u16(uint32_t(channels)).u32(frames).u16(aifc_sample_bits(compression, bytes));
        h.raw(rate80, 10).u32(aifc_type(compression)).u16(0);
    }
    // The chunk size includes the two zero words, offset and block size, that stand between it and
    // the samples.
    return h.id("SSND").u32(uint32_t(size + 8)).u32(0).u32(0).write(file);
}

// Linear samples of 1 to 4 bytes map to the codes 2 to 5, so 16-bit samples give 3; any other size
// also falls back to 3.
uint32_t next_encoding(t_fourcc compression, long bytes)
{
    if (compression == code("ULAW"))
        return 1;
    if (compression == code("FL64"))
        return 7;
    if (compression == code("FL32"))
        return 6;
    return bytes >= 1 && bytes <= 4 ? uint32_t(bytes + 1) : 3;
}

t_kernel_err write_next(t_filehandle file, int64_t size, long channels, long bytes, long rate, t_fourcc compression)
{
    Header h(true);
    // The second word is where the samples start: six 32-bit fields make a header of 24 bytes.
    h.id(".snd").u32(24).u32(uint32_t(size)).u32(next_encoding(compression, bytes));
    return h.u32(uint32_t(rate)).u32(uint32_t(channels)).write(file);
}

} // namespace

// The type picks the container and the compression the encoding inside it; as a type, "ULAW" means
// the NeXT/Sun form. The header lands at the handle's current position, since nothing here seeks,
// and an unknown type returns -1 with nothing written.
t_kernel_err sndfile_writeheader(t_filehandle file, t_fourcc type, int64_t datasize, long channels,
                                 long bytespersample, long samplerate, t_fourcc compression)
{
    // Without channels or sample size there is no frame to divide by.
    if (!file || channels <= 0 || bytespersample <= 0)
        return -1;
    if (type == code("WAVE"))
        return write_wave(file, datasize, channels, bytespersample, samplerate, compression);
    if (type == code("AIFF"))
        return write_aiff(file, datasize, channels, bytespersample, samplerate, compression);
    if (type == code("ULAW"))
        return write_next(file, datasize, channels, bytespersample, samplerate, compression);
    return -1;
}
