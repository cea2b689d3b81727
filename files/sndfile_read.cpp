/*
 * Reading sound-file headers: the chunk walk of WAVE (RIFF) and AIFF/AIFF-C
 * (FORM) files and the fixed header of NeXT/Sun files, into a description.
 * The input is outside data: every field past the end of a short chunk or
 * file reads as 0, a data chunk reports no more bytes than the file holds,
 * and the copies of AIFF instrument and marker chunks never outgrow what
 * the file holds.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "sndfile_internal.h"
#include "vyl/internal/sndfile.h"
#include "vyl/locatefile.h"
#include "vyl/memory.h"
#include "vyl/post.h"
#include "vyl/sysfile.h"

namespace {

using namespace vyl::sndfile;

// Turns the header of an open sound file into a t_soundfile_info. soundfile_readheader picks one
// of three readers by file type, and they take their bytes through Source, which hides short files
// from them. WAVE and AIFF share one chunk walk and differ in the callback that handles each
// chunk. soundfile_info wraps this with opening and closing the file, then derives the frame size
// and count. Instrument and marker copies belong to the info and are released with
// soundfile_freecopies.
constexpr int64_t k_inst_min = 28;
constexpr int64_t k_mark_min = 272;

/* The open file, read at any position; bytes past its end read as 0. */
struct Source {
    t_filehandle file;
    int64_t length = 0;

    explicit Source(t_filehandle f) : file(f)
    {
        t_ptr_size eof = 0;
        // If the length cannot be had it stays 0, and the file reads as empty.
        if (sysfile_geteof_64(file, &eof) == 0)
            length = int64_t(eof);
    }

    void read(int64_t at, int64_t count, unsigned char *out) const
    {
        // Zeroing first covers every short outcome: a position past the end, a failed seek or a
        // partial read. The buffer must have room for count bytes.
        std::memset(out, 0, size_t(count));
        if (at >= length || sysfile_setpos_64(file, SYSFILE_FROMSTART, t_ptr_int(at)) != 0)
            return;
        // In a file of 100 bytes, 8 bytes asked for at 96 become a read of 4, and the other 4 stay
        // 0.
        t_ptr_size n = t_ptr_size(std::min(count, length - at));
        sysfile_read(file, &n, out);
    }

    /* What a chunk at the position claiming the size really holds. */
    int64_t held(int64_t at, int64_t size) const { return std::clamp<int64_t>(size, 0, std::max<int64_t>(0, length - at)); }
};

int64_t even(int64_t size)
{
    // Chunks are padded to an even length: 5 becomes 6, 4 stays 4. In 64 bits the largest 32-bit
    // size does not wrap.
    return size + (size & 1);
}

/* The whole sample rate of an 80-bit extended float: 0 for anything
   outside 0 ... 2^31 - 1. */
int32_t rate_of_ieee80(const unsigned char *b)
{
    const int exponent = (b[0] & 0x7F) << 8 | b[1];
    const uint32_t high = be32(b + 2), low = be32(b + 6);
    if (exponent == 0 && high == 0 && low == 0)
        return 0;
    // The exponent is biased by 16383 and the mantissa's top bit counts as 1, hence the shifts by
    // 31 and 63 for its two halves. For 44100 the exponent is 16398 and the high half 0xAC440000;
    // scaled by 2 to the power 16398 - 16383 - 31 = -16 it gives 0xAC44, which is 44100.
    double value = exponent == 0x7FFF ? 1.0
                                      : std::ldexp(double(high), exponent - 16383 - 31) +
                                            std::ldexp(double(low), exponent - 16383 - 63);
    if (b[0] & 0x80)
        value = -value;
    // The range is tested before the cast, since converting a double that does not fit an int32_t
    // is undefined.
    return value >= 0.0 && value < 2147483648.0 ? int32_t(value) : 0;
}

/* The chunk walk of WAVE and AIFF files, from the start of the file.  The
   container chunk, whose form type must be one of the forms, is one more
   chunk, read on inside; every other chunk goes to the reader, which
   answers where the next chunk starts, or -1 for a file it refuses. */
template <class Reader>
t_kernel_err walk_chunks(const Source &src, bool big, uint32_t container, std::initializer_list<uint32_t> forms,
                         Reader &&chunk)
{
    // Each round moves on by at least the 8 header bytes, so the walk ends whatever sizes the file
    // claims.
    for (int64_t at = 0; at < src.length;) {
        unsigned char h[8];
        src.read(at, 8, h);
        // The id is read in the same order for both formats; only the size follows the format's
        // byte order.
        const uint32_t id = be32(h), size = big ? be32(h + 4) : le32(h + 4);
        at += 8;
        if (id == container) {
            unsigned char form[4];
            src.read(at, 4, form);
            if (std::find(forms.begin(), forms.end(), be32(form)) == forms.end())
                return -1;
            // Stepping over just the form type makes the chunks inside the container the next ones
            // read. The container's own size is not used.
            at += 4;
        } else if ((at = chunk(id, size, at)) < 0)
            return -1;
    }
    return 0;
}

/* --- WAVE --- */

enum WaveTag : uint16_t { k_pcm = 1, k_float = 3, k_alaw = 6, k_mulaw = 7, k_extensible = 0xFFFE };

t_fourcc wave_compression(uint32_t tag, int64_t bytes)
{
    switch (tag) {
    // One-byte PCM in WAVE files is unsigned, while wider samples are signed, so it needs a code
    // of its own.
    case k_pcm: return bytes == 1 ? code("UNSN") : code("NONE");
    case k_float: return bytes == 8 ? code("FL64") : code("FL32");
    case k_alaw: return code("ALAW");
    case k_mulaw: return code("ULAW");
    default: return code("????");
    }
}

/* The format code of a standard sub-format identifier (stored, or with its
   first three fields byte-swapped), or 0. */
uint32_t subformat_code(const unsigned char *id)
{
    unsigned char swapped[16];
    std::memcpy(swapped, id, 16);
    // The first three fields are 4, 2 and 2 bytes long and are reversed one by one; the last eight
    // bytes are the same in both forms.
    std::reverse(swapped, swapped + 4);
    std::reverse(swapped + 4, swapped + 6);
    std::reverse(swapped + 6, swapped + 8);
    for (const unsigned char *form : {id, static_cast<const unsigned char *>(swapped)})
        for (uint32_t tag : {k_pcm, k_float, k_alaw, k_mulaw})
            if (le32(form) == tag && std::memcmp(form + 4, k_subformat_tail, 12) == 0)
                return tag;
    return 0;
}

bool read_wave_format(const Source &src, int64_t at, uint32_t size, t_soundfile_info *info)
{
    // The buffer holds 40 bytes, the length of the extensible form, so a longer chunk must be
    // refused before the read.
    if (size > 40)
        return false;
    unsigned char b[40];
    src.read(at, size, b);
    // Fields a short chunk lacks become 0: a 16-byte chunk has no sub-format.
    std::memset(b + size, 0, 40 - size);
    info->sr = int32_t(le32(b + 4));
    info->channels = le16(b + 2);
    info->bytespersample = le16(b + 14) / 8;
    const uint16_t tag = le16(b);
    // The tag only announces an identifier at bytes 24 to 39, whose own code names the real
    // format.
    if (tag == k_extensible)
        info->compression = wave_compression(subformat_code(b + 24), info->bytespersample);
    else if (tag == k_pcm || tag == k_float || tag == k_alaw || tag == k_mulaw)
        info->compression = wave_compression(tag, info->bytespersample);
    else {
        error("wave_parse: unknown WAVE_FORMAT_EXTENSIBLE SubFormat");
        info->compression = code("????");
    }
    return true;
}

t_kernel_err read_wave(const Source &src, t_soundfile_info *info)
{
    info->bigendian = 0;
    return walk_chunks(src, false, code("RIFF"), {code("WAVE")}, [&](uint32_t id, uint32_t size, int64_t at) {
        if (id == code("fmt "))
            return read_wave_format(src, at, size, info) ? at + size : -1;
        if (id == code("data")) {
            info->datasize = src.held(at, size);
            info->dataoffset = at;
        }
        // The step uses the claimed size, not the held one; a claim beyond the end of the file
        // simply finishes the walk.
        return at + even(size);
    });
}

/* --- AIFF and AIFF-C --- */

/* The code with its letters in upper case. */
constexpr uint32_t upper(uint32_t c)
{
    // Works byte by byte and changes only letters: "fl32" becomes "FL32".
    for (int shift = 0; shift < 32; shift += 8)
        if (((c >> shift) & 0xFF) >= 'a' && ((c >> shift) & 0xFF) <= 'z')
            c -= uint32_t(32) << shift;
    return c;
}

bool aiff_compression(uint32_t type, t_soundfile_info *info)
{
    struct Kind {
        const char *name;
        const char *compression;
        int bytes;
    };
    static const Kind kinds[] = {{"fl32", "FL32", 4}, {"fl64", "FL64", 8}, {"in32", "NONE", 4},
                                 {"in24", "NONE", 3}, {"alaw", "ALAW", 1}, {"ulaw", "ULAW", 1}};
    // A type matches in all lower or all upper case, not mixed, and its width replaces the one
    // taken from the sample size field.
    for (const Kind &k : kinds)
        if (type == code(k.name) || type == upper(code(k.name))) {
            info->compression = code(k.compression);
            info->bytespersample = k.bytes;
            return true;
        }
    if (type == code("sowt")) {
        info->compression = code("NONE");
        info->bytespersample = 2;
        // These samples are little-endian, against the big-endian default that read_aiff sets
        // before the walk.
        info->bigendian = 0;
        return true;
    }
    if (type == code("NONE")) {
        info->compression = code("NONE");
        if (info->bytespersample != 1)
            info->bytespersample = 2;
        return true;
    }
    return false;
}

bool read_aiff_common(const Source &src, int64_t at, uint32_t size, t_soundfile_info *info)
{
    unsigned char b[24];
    src.read(at, std::min<int64_t>(size, 24), b);
    if (size < 24)
        std::memset(b + size, 0, 24 - size);
    info->channels = be16(b);
    info->bytespersample = be16(b + 6) >> 3;
    info->sr = rate_of_ieee80(b + 8);
    info->compression = code("NONE");
    // The plain chunk is 18 bytes, and 18 + 8 = 26 is below 27, so it stays uncompressed. A longer
    // one carries a compression type at byte 18, and an unknown type refuses the file.
    return size + 8 < 27 || aiff_compression(be32(b + 18), info);
}

/* A copy of the whole chunk at the position (its header 8 bytes before),
   at least min bytes, zero past what the file holds. */
unsigned char *copy_chunk(const Source &src, int64_t at, uint32_t size, int64_t min)
{
    // Only the bytes present count towards the allocation, so a huge claimed size cannot ask for
    // huge memory.
    const int64_t whole = 8 + src.held(at, size);
    auto *copy = reinterpret_cast<unsigned char *>(sysmem_newptrclear(t_ptr_size(std::max(whole, min))));
    if (copy)
        src.read(at - 8, whole, copy);
    return copy;
}

void host16(unsigned char *p)
{
    uint16_t v = be16(p);
    // memcpy is used because a field in a chunk need not be aligned for its type.
    std::memcpy(p, &v, 2);
}
void host32(unsigned char *p)
{
    uint32_t v = be32(p);
    std::memcpy(p, &v, 4);
}

void copy_instrument(const Source &src, int64_t at, uint32_t size, t_soundfile_info *info)
{
    // The minimum of 28 bytes keeps the swaps below inside the copy, even for a cut-off chunk.
    unsigned char *copy = copy_chunk(src, at, size, k_inst_min);
    if (!copy)
        return;
    host32(copy + 4);
    for (int field = 14; field < 28; field += 2) // gain, then both loops' mode, begin and end
        host16(copy + field);
    // A later chunk replaces an earlier one, whose copy is freed here; if the new copy fails, the
    // earlier one remains.
    sysmem_freeptr(info->instrument);
    info->instrument = copy;
}

void copy_markers(const Source &src, int64_t at, uint32_t size, t_soundfile_info *info)
{
    unsigned char *copy = copy_chunk(src, at, size, k_mark_min);
    if (!copy)
        return;
    // The bound is what the file holds, not the possibly larger allocation.
    const int64_t end = 8 + src.held(at, size);
    host32(copy + 4);
    host16(copy + 8);
    uint16_t count = 0;
    std::memcpy(&count, copy + 8, 2);
    int64_t marker = 10;
    // The count is only a claim: the loop also stops once a marker's 6 fixed bytes no longer fit.
    for (uint16_t i = 0; i < count && marker + 6 <= end; ++i) {
        host16(copy + marker);
        host32(copy + marker + 2);
        const int64_t name = marker + 6;
        // A name is a length byte and its text, padded to even. For the marker at 10 the name
        // starts at 16; a length of 4 makes 5 bytes, padded to 6, so the next marker is at 22.
        marker = name + even(1 + (name < end ? copy[name] : 0));
    }
    sysmem_freeptr(info->markers);
    info->markers = copy;
}

t_kernel_err read_aiff(const Source &src, bool want_instrument, bool want_markers, t_soundfile_info *info)
{
    info->bigendian = 1;
    return walk_chunks(src, true, code("FORM"), {code("AIFF"), code("AIFC")}, [&](uint32_t id, uint32_t size, int64_t at) {
        if (id == code("COMM") && !read_aiff_common(src, at, size, info))
            return int64_t(-1);
        if (id == code("SSND")) {
            info->dataoffset = at + 8;
            // Two four-byte fields stand before the samples. The subtraction is done in 64 bits,
            // so a size below 8 turns negative and is held to 0.
            info->datasize = src.held(at + 8, int64_t(size) - 8);
        }
        if (id == code("INST") && want_instrument)
            copy_instrument(src, at, size, info);
        if (id == code("MARK") && want_markers)
            copy_markers(src, at, size, info);
        return at + even(size);
    });
}

/* --- NeXT/Sun --- */

t_kernel_err read_next(const Source &src, t_soundfile_info *info)
{
    unsigned char b[24];
    src.read(0, 24, b);
    if (be32(b) != code(".snd"))
        return -1;
    info->bigendian = 1;
    info->dataoffset = be32(b + 4);
    const uint32_t size = be32(b + 8);
    // A size of all ones means unknown, and the rest of the file is taken; an offset past the end
    // gives 0 bytes.
    info->datasize = src.held(info->dataoffset, size == 0xFFFFFFFFu ? src.length - info->dataoffset : size);
    static const struct {
        const char *compression;
        int bytes;
    } encodings[] = {{"ULAW", 1}, {"NONE", 1}, {"NONE", 2}, {"NONE", 3}, {"NONE", 4}, {"FL32", 4}, {"FL64", 8}};
    const uint32_t encoding = be32(b + 12);
    info->compression = code("NONE");
    // An encoding outside 1 to 7 keeps this 0: the header still reads, but soundfile_info turns
    // the file down.
    info->bytespersample = 0;
    if (encoding >= 1 && encoding <= 7) {
        info->compression = code(encodings[encoding - 1].compression);
        info->bytespersample = encodings[encoding - 1].bytes;
    }
    info->sr = int32_t(be32(b + 16));
    info->channels = int32_t(be32(b + 20));
    return info->channels > 0 ? 0 : -1;
}

} // namespace

t_kernel_err soundfile_readheader(t_filehandle file, t_fourcc type, t_soundfile_info *info)
{
    if (!file || !info)
        return -1;
    // On entry these pointers are only flags, non-null asking for a copy. They must be looked at
    // before the next line clears them, and clearing keeps the caller's values from being freed as
    // copies.
    const bool want_instrument = info->instrument != nullptr, want_markers = info->markers != nullptr;
    info->instrument = info->markers = nullptr;
    info->filetype = type;
    const Source src(file);
    t_kernel_err err = -1;
    if (type == code("WAVE") || type == code(".WAV"))
        err = read_wave(src, info);
    else if (type == code("AIFF") || type == code("AIFC"))
        err = read_aiff(src, want_instrument, want_markers, info);
    else if (type == code("ULAW") || type == code("NxTS"))
        err = read_next(src, info);
    // A file may be refused after a chunk was already copied.
    if (err)
        soundfile_freecopies(info);
    return err;
}

void soundfile_freecopies(t_soundfile_info *info)
{
    sysmem_freeptr(info->instrument);
    sysmem_freeptr(info->markers);
    // Cleared so that no freed pointer stays behind in the info.
    info->instrument = info->markers = nullptr;
}

t_kernel_err soundfile_info(const char *name, t_pathid path, t_fourcc type, t_soundfile_info *info)
{
    if (!name || !info)
        return -1;
    if (type == 0) {
        short err = getfiletype(name, path, &type);
        if (err)
            return err;
    }
    t_filehandle file = nullptr;
    if (short err = path_opensysfile(name, path, &file, PATH_READ_PERM))
        return err;
    t_kernel_err err = soundfile_readheader(file, type, info);
    // Closed before the result is examined, so that both outcomes release the file.
    sysfile_close(file);
    if (err)
        return err;
    // Both factors must be positive, or the division below could be by 0.
    if (info->bytespersample <= 0 || info->channels <= 0) {
        soundfile_freecopies(info);
        return -1;
    }
    info->bytesperframe = info->bytespersample * info->channels;
    // Whole frames only: 1001 bytes at 4 a frame give 250, and the odd byte is dropped.
    info->frames = info->datasize / info->bytesperframe;
    std::strncpy(info->name, name, sizeof info->name - 1);
    // strncpy adds no terminator when the name fills the space.
    info->name[sizeof info->name - 1] = '\0';
    return 0;
}

t_kernel_err sndfile_info(const char *name, t_pathid path, t_fourcc type, t_soundfile_info *info)
{
    return soundfile_info(name, path, type, info);
}
