// Sound-file headers: WAVE, AIFF and AIFF-C, and NeXT/Sun headers read into
// a description (the usual layouts, their odd corners, and damaged files
// that must read as what they hold), and headers written and read back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console_rows.h"
#include "temp_home.h"
#include "vyl/internal/console.h"
#include "vyl/internal/sndfile.h"
#include "vyl/vyl.h"

namespace {

constexpr t_fourcc fcc(const char *c)
{
    return soundfile_code(c);
}

/* Bytes of a file being made, numbers in one byte order. */
struct Bytes {
    // Decides the byte order of each number the chain appends. Identifiers and raw bytes come out
    // the same either way.
    bool big;
    std::string s;

    // Takes four bytes whatever the text's length, so the argument must have four to read: "fmt "
    // needs its space. An empty compression handed to aiff() never gets here, because only AIFF-C
    // uses it.
    Bytes &id(const char *c) { return s.append(c, 4), *this; }
    Bytes &n(uint64_t v, int width)
    {
        // Sends the top byte first when big, the low byte first otherwise, and the cast drops
        // everything above eight bits. The value 0x0102 at width 2 becomes 01 02 when big and 02
        // 01 when little.
        for (int i = 0; i < width; ++i)
            s.push_back(char(v >> (8 * (big ? width - 1 - i : i))));
        return *this;
    }
    Bytes &u16(uint64_t v) { return n(v, 2); }
    Bytes &u32(uint64_t v) { return n(v, 4); }
    Bytes &raw(const std::string &r) { return s.append(r), *this; }
    Bytes &zeros(size_t count) { return s.append(count, '\0'), *this; }
};

std::string rate80(double rate)
{
    unsigned char b[10];
    double_to_ieee_80(b, rate);
    // The length is given because the ten bytes can hold zeros, which would end a plain C string
    // early.
    return std::string(reinterpret_cast<char *>(b), 10);
}

// Without an extension the format chunk is 16 bytes, so the samples start at 12 + 8 + 16 + 8 = 44.
// The 24 bytes from extensible() move them to 68. Tests that patch the file count on these
// positions.
std::string wave(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t data_bytes,
                 const std::string &extension = "")
{
    Bytes fmt{false, ""};
    fmt.u16(tag).u16(channels).u32(rate).u32(rate * channels * bits / 8).u16(channels * bits / 8).u16(bits);
    fmt.raw(extension);
    Bytes w{false, ""};
    // The RIFF size leaves out its own eight bytes: 4 for "WAVE", 8 for each of the two chunk
    // headers, then the two bodies. With 4000 data bytes and no extension that is 4036.
    w.id("RIFF").u32(4 + 8 + fmt.s.size() + 8 + data_bytes).id("WAVE");
    w.id("fmt ").u32(fmt.s.size()).raw(fmt.s).id("data").u32(data_bytes).zeros(data_bytes);
    return w.s;
}

/* An extensible format's extension: valid bits, mask, then the sub-format
   identifier for the code, its first three fields big-endian when asked. */
std::string extensible(uint16_t bits, uint32_t code, bool swapped)
{
    Bytes e{false, ""};
    // 22 is what follows this size field: 2 for the bits, 4 for the mask and 16 for the
    // identifier. The mask stays 3 whatever the channel count.
    e.u16(22).u16(bits).u32(3);
    Bytes id{swapped, ""};
    id.u32(code).u16(0).u16(0x10);
    // The last eight bytes are a plain byte sequence, so swapping leaves them alone. They contain
    // zeros, hence the explicit length.
    return e.raw(id.s).raw(std::string("\x80\x00\x00\xAA\x00\x38\x9B\x71", 8)).s;
}

std::string aiff(bool aifc, uint16_t channels, uint16_t bits, double rate, const char *compression,
                 uint32_t data_bytes, const std::string &more_chunks = "")
{
    Bytes comm{true, ""};
    // The frame count is left at zero, so the frames the tests expect can only come from the data
    // size: 600 bytes of 24-bit stereo are 600 / 6 = 100.
    comm.u16(channels).u32(0).u16(bits).raw(rate80(rate));
    // AIFF-C adds a compression code and an empty, padded name. COMM grows from 18 to 24 bytes and
    // the samples start at 60 instead of 54.
    if (aifc)
        comm.id(compression).u16(0);
    Bytes f{true, ""};
    f.id(aifc ? "AIFC" : "AIFF").id("COMM").u32(comm.s.size()).raw(comm.s).raw(more_chunks);
    // SSND counts its own offset and block-size fields, eight bytes in all, ahead of the samples.
    f.id("SSND").u32(data_bytes + 8).u32(0).u32(0).zeros(data_bytes);
    Bytes form{true, ""};
    return form.id("FORM").u32(f.s.size()).raw(f.s).s;
}

std::string next(uint32_t offset, uint32_t size, uint32_t encoding, uint32_t rate, int32_t channels,
                 uint32_t data_bytes)
{
    Bytes b{true, ""};
    b.id(".snd").u32(offset).u32(size).u32(encoding).u32(rate).u32(uint32_t(channels));
    // The six fields take 24 bytes, and a larger offset is reached with zeros. The test for 24
    // keeps a smaller offset from wrapping round to a huge unsigned count.
    return b.zeros(offset > 24 ? offset - 24 : 0).zeros(data_bytes).s;
}

class Sndfile : public ::testing::Test {
protected:
    // Console rows outlive a test, so they are cleared before each one. A check for no messages
    // would otherwise see those of an earlier test.
    void SetUp() override { vyl::console::clear(); }

    t_kernel_err info_of(const std::string &bytes, t_fourcc type, t_soundfile_info &info,
                         const std::string &name = "sound")
    {
        const std::string path = home.file(name, bytes);
        // The record is emptied first, so no value from an earlier case can satisfy a check. It
        // also clears the instrument and marker requests, so a test that wants those copies has to
        // call sndfile_info itself.
        info = t_soundfile_info{};
        return sndfile_info(path.c_str(), 0, type, &info);
    }

    /* The header written for the values, as bytes. */
    std::string header(t_fourcc type, int64_t size, long channels, long bytes, long rate, t_fourcc compression,
                       t_kernel_err *result = nullptr)
    {
        // Each call uses the same path, and the tests go from longer headers to shorter ones and
        // to none. They rely on the file starting empty every time.
        const std::string path = home.path() + "/header";
        t_filehandle f = nullptr;
        EXPECT_EQ(path_createsysfile(path.c_str(), 0, 0, &f), 0);
        t_kernel_err err = sndfile_writeheader(f, type, size, channels, bytes, rate, compression);
        if (result)
            *result = err;
        // Closed before the contents are read back by path, so that what was written is in the
        // file.
        sysfile_close(f);
        return file_contents(path);
    }

    TempHome home;
};

TEST_F(Sndfile, HeadersReadAsTheyDescribeTheirSamples)
{
    // The expected width follows the compression code where there is one: "in24" with a bits field
    // of 16 is 3 bytes a sample, so 30 bytes are 10 frames, and "ulaw" with the same field is 1
    // byte, so 30 frames.
    struct Case {
        const char *what;
        std::string bytes;
        t_fourcc type;
        int32_t rate, channels;
        int64_t bytes_per_sample;
        const char *compression;
        int64_t frames, offset;
        int32_t big;
    } cases[] = {
        {"16-bit stereo WAVE", wave(1, 2, 44100, 16, 4000), fcc("WAVE"), 44100, 2, 2, "NONE", 1000, 44, 0},
        {"8-bit WAVE", wave(1, 1, 22050, 8, 100), fcc("WAVE"), 22050, 1, 1, "UNSN", 100, 44, 0},
        {"64-bit float WAVE", wave(3, 1, 8000, 64, 80), fcc(".WAV"), 8000, 1, 8, "FL64", 10, 44, 0},
        {"a-law WAVE", wave(6, 1, 8000, 8, 10), fcc("WAVE"), 8000, 1, 1, "ALAW", 10, 44, 0},
        {"extensible PCM", wave(0xFFFE, 3, 48000, 24, 90, extensible(24, 1, false)), fcc("WAVE"), 48000, 3, 3,
         "NONE", 10, 68, 0},
        {"extensible float, swapped identifier", wave(0xFFFE, 4, 48000, 32, 160, extensible(32, 3, true)),
         fcc("WAVE"), 48000, 4, 4, "FL32", 10, 68, 0},
        {"extensible, unknown identifier", wave(0xFFFE, 3, 48000, 16, 60, extensible(16, 9, false)), fcc("WAVE"),
         48000, 3, 2, "????", 10, 68, 0},
        {"AIFF 24-bit", aiff(false, 2, 24, 44100, "", 600), fcc("AIFF"), 44100, 2, 3, "NONE", 100, 54, 1},
        {"AIFF-C NONE 24-bit", aiff(true, 2, 24, 96000, "NONE", 600), fcc("AIFC"), 96000, 2, 2, "NONE", 150, 60, 1},
        {"AIFF-C sowt", aiff(true, 2, 16, 44100, "sowt", 400), fcc("AIFC"), 44100, 2, 2, "NONE", 100, 60, 0},
        {"AIFF-C FL32 upper case", aiff(true, 1, 32, 44100, "FL32", 40), fcc("AIFF"), 44100, 1, 4, "FL32", 10, 60, 1},
        {"AIFF-C in24", aiff(true, 1, 16, 32000, "in24", 30), fcc("AIFC"), 32000, 1, 3, "NONE", 10, 60, 1},
        {"AIFF-C ulaw", aiff(true, 1, 16, 8000, "ulaw", 30), fcc("AIFC"), 8000, 1, 1, "ULAW", 30, 60, 1},
        {"NeXT 8-bit", next(24, 50, 2, 8000, 1, 50), fcc("NxTS"), 8000, 1, 1, "NONE", 50, 24, 1},
        {"NeXT mu-law", next(32, 20, 1, 8000, 2, 20), fcc("ULAW"), 8000, 2, 1, "ULAW", 10, 32, 1},
        {"NeXT unknown size", next(28, 0xFFFFFFFF, 3, 44100, 2, 400), fcc("NxTS"), 44100, 2, 2, "NONE", 100, 28, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        t_soundfile_info info;
        ASSERT_EQ(info_of(c.bytes, c.type, info), 0);
        // The record keeps the type the caller passed, not one worked out from the file: ".WAV",
        // and "AIFF" for a file whose form is AIFC, both come back as given.
        EXPECT_EQ(info.filetype, c.type);
        EXPECT_EQ(info.sr, c.rate);
        EXPECT_EQ(info.channels, c.channels);
        EXPECT_EQ(info.bytespersample, c.bytes_per_sample);
        EXPECT_EQ(info.compression, fcc(c.compression));
        EXPECT_EQ(info.frames, c.frames);
        EXPECT_EQ(info.bytesperframe, c.bytes_per_sample * c.channels);
        EXPECT_EQ(info.dataoffset, c.offset);
        EXPECT_EQ(info.bigendian, c.big);
        // No copy was asked for, so the pointer stays null and there is nothing to free.
        EXPECT_EQ(info.instrument, nullptr);
    }
    // The unknown extensible identifier says nothing; an unknown tag says so.
    EXPECT_TRUE(vyl::console::rows().empty());
    t_soundfile_info info;
    // An unknown tag is still a success. The sizes can be read, and only the compression is marked
    // as not known.
    EXPECT_EQ(info_of(wave(0x55, 1, 44100, 16, 20), fcc("WAVE"), info), 0);
    EXPECT_EQ(info.compression, fcc("????"));
    EXPECT_TRUE(console_has("wave_parse: unknown WAVE_FORMAT_EXTENSIBLE SubFormat"));
}

TEST_F(Sndfile, DamagedHeadersReadAsWhatTheFileHolds)
{
    std::string long_data = wave(1, 2, 44100, 16, 400);
    // The size field of the data chunk is at 12 + 8 + 16 + 4 = 40. The reader has to fall back on
    // the 400 bytes that are there.
    long_data.replace(40, 4, std::string("\x00\x00\x00\x7F", 4)); // the data chunk claims 2 GB
    Bytes short_fmt{false, ""};                                   // no bits field: the next chunk is not it
    // The 14 bytes stop after the block size. The RIFF size is 4 + 8 + 14 + 8 = 34.
    short_fmt.id("RIFF").u32(34).id("WAVE").id("fmt ").u32(14).u16(1).u16(2).u32(44100).u32(0).u16(4);
    short_fmt.id("data").u32(0);
    std::string short_ssnd = aiff(false, 1, 16, 44100, "", 0);
    // The SSND size is at 12 + 8 + 18 + 4 = 42. Taking the eight bytes of fields from a size of 4
    // would go below zero, so the expected data size is 0.
    short_ssnd.replace(42, 4, std::string("\x00\x00\x00\x04", 4)); // SSND smaller than its own fields
    // Neither this rate nor the negative one stops the file from being read. Both give a rate of 0
    // with the 20 data bytes intact.
    std::string huge_rate = aiff(false, 1, 16, 1e12, "", 20);
    std::string negative_rate = aiff(false, 1, 16, -44100, "", 20);
    struct Case {
        const char *what;
        std::string bytes;
        t_fourcc type;
        t_kernel_err result;
        // Checked for failures too, since a refused file leaves what was read before the refusal.
        // A NeXT header without channels still gives 4 bytes and a rate of 8000, while one with
        // the wrong magic gives zeros.
        int64_t datasize;
        int32_t rate;
    } cases[] = {
        {"data chunk past the end", long_data, fcc("WAVE"), 0, 400, 44100},
        {"format chunk without bits", short_fmt.s, fcc("WAVE"), -1, 0, 44100},
        {"format chunk over 40 bytes", wave(1, 1, 44100, 16, 2, std::string(26, '\0')), fcc("WAVE"), -1, 0, 0},
        {"RIFF of another form", "RIFF\x04\0\0\0AVI ", fcc("WAVE"), -1, 0, 0},
        {"no format chunk", "RIFF\x04\0\0\0WAVE", fcc("WAVE"), -1, 0, 0},
        {"text named as a WAVE", "just some words of text", fcc("WAVE"), -1, 0, 0},
        {"SSND under 8 bytes", short_ssnd, fcc("AIFF"), 0, 0, 44100},
        {"rate past 2^31", huge_rate, fcc("AIFF"), 0, 20, 0},
        {"negative rate", negative_rate, fcc("AIFF"), 0, 20, 0},
        {"unknown AIFF-C compression", aiff(true, 1, 16, 44100, "mp3 ", 2), fcc("AIFC"), -1, 0, 44100},
        {"FORM of another form", "FORM\x00\x00\x00\x04" "8SVX", fcc("AIFF"), -1, 0, 0},
        {"NeXT without magic", next(24, 4, 3, 8000, 1, 4).replace(0, 4, "snd."), fcc("NxTS"), -1, 0, 0},
        {"NeXT without channels", next(24, 4, 3, 8000, 0, 4), fcc("NxTS"), -1, 4, 8000},
        {"NeXT with negative channels", next(24, 4, 3, 8000, -2, 4), fcc("NxTS"), -1, 4, 8000},
        {"NeXT unknown encoding", next(24, 4, 9, 8000, 1, 4), fcc("NxTS"), -1, 4, 8000},
        {"NeXT size past the end", next(24, 1000, 3, 8000, 1, 4), fcc("NxTS"), 0, 4, 8000},
        {"NeXT offset past the end", next(24, 0xFFFFFFFF, 3, 8000, 1, 0).replace(4, 4, std::string("\0\0\x10\0", 4)),
         fcc("NxTS"), 0, 0, 8000},
        {"not a sound type", wave(1, 1, 44100, 16, 2), fcc("TEXT"), -1, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        t_soundfile_info info;
        EXPECT_EQ(info_of(c.bytes, c.type, info), c.result);
        EXPECT_EQ(info.datasize, c.datasize);
        EXPECT_EQ(info.sr, c.rate);
    }
}

TEST_F(Sndfile, TheTypeComesFromTheFileAndAMissingFileIsTheKernelsError)
{
    t_soundfile_info info;
    // With type 0 the reader has to find the type itself and put it in the record.
    ASSERT_EQ(info_of(wave(1, 2, 44100, 16, 40), 0, info, "named.wav"), 0);
    EXPECT_EQ(info.filetype, fcc("WAVE"));
    EXPECT_STREQ(info.name, (home.path() + "/named.wav").c_str());
    EXPECT_EQ(info_of("words, not sound", 0, info, "text.wav"), -1);
    const std::string missing = home.path() + "/missing.wav";
    t_kernel_err err = sndfile_info(missing.c_str(), 0, fcc("WAVE"), &info);
    // The kernel's own error must come through. -1 is what unreadable contents give, and a caller
    // could not tell the two apart if a missing file gave it as well.
    EXPECT_NE(err, 0);
    EXPECT_NE(err, -1);
    EXPECT_EQ(sndfile_info(missing.c_str(), 0, fcc("WAVE"), &info), soundfile_info(missing.c_str(), 0, fcc("WAVE"), &info));
    // A name longer than the record's room is cut, still terminated.
    ASSERT_EQ(info_of(wave(1, 1, 8000, 8, 4), fcc("WAVE"), info, std::string(200, 'n')), 0);
    // Exactly one less than the array means the name fills it and the last byte is the terminator.
    EXPECT_EQ(std::strlen(info.name), sizeof info.name - 1);
}

TEST_F(Sndfile, InstrumentAndMarkerCopiesAreInHostOrderAndStayInsideTheChunk)
{
    Bytes inst{true, ""};
    // The chunk is 20 bytes: six single bytes, the gain as 0xFFFA, which is -6 in 16 bits, and two
    // loops of three 16-bit values. The second byte, 0xFB, is -5 when signed.
    inst.id("INST").u32(20).raw("\x3C\xFB\x24\x60\x01\x7F").u16(0xFFFA);
    inst.u16(1).u16(1).u16(2).u16(2).u16(3).u16(4);
    Bytes mark{true, ""}; // claims five markers, holds two
    // The size covers the count and two markers. Each marker has 6 bytes of id and position, then
    // a name padded to an even length: 2 bytes for "a", 4 for "bc". Following the count of five
    // would run past the chunk.
    mark.id("MARK").u32(2 + 8 + 10).u16(5);
    mark.u16(7).u32(1234).raw(std::string("\x01" "a", 2)); // name "a": count and text, even
    mark.u16(9).u32(99999).raw(std::string("\x02" "bc\0", 4));
    const std::string file = aiff(false, 1, 16, 44100, "", 10, inst.s + mark.s);

    t_soundfile_info info{};
    // A non-null pointer on entry is the request, and its value is otherwise of no use. The call
    // replaces it with a copy or with null.
    info.instrument = info.markers = &info; // asked for
    const std::string path = home.file("inst.aif", file);
    ASSERT_EQ(sndfile_info(path.c_str(), 0, fcc("AIFF"), &info), 0);
    ASSERT_NE(info.instrument, nullptr);
    ASSERT_NE(info.markers, nullptr);
    const auto *i = static_cast<const unsigned char *>(info.instrument);
    // Copied through memcpy because a byte pointer at these offsets need not be aligned for the
    // wider type.
    auto host16 = [](const unsigned char *p) { int16_t v; std::memcpy(&v, p, 2); return v; };
    auto host32 = [](const unsigned char *p) { int32_t v; std::memcpy(&v, p, 4); return v; };
    // The copy keeps the eight-byte chunk header, so the size is at 4 and the body starts at 8.
    EXPECT_EQ(host32(i + 4), 20);
    EXPECT_EQ(i[8], 0x3C);  // base note as stored
    EXPECT_EQ(int8_t(i[9]), -5);
    EXPECT_EQ(host16(i + 14), -6); // gain
    EXPECT_EQ(host16(i + 24), 3);  // release loop begin
    EXPECT_EQ(host16(i + 26), 4);
    const auto *m = static_cast<const unsigned char *>(info.markers);
    // The count stays five as stored, although only two markers are there to convert.
    EXPECT_EQ(host16(m + 8), 5);
    EXPECT_EQ(host16(m + 10), 7);
    EXPECT_EQ(host32(m + 12), 1234);
    // The second marker is found by stepping over the first one's name: 10 + 2 + 4 + 2 = 18.
    EXPECT_EQ(host16(m + 18), 9);
    EXPECT_EQ(host32(m + 20), 99999);
    // The copies belong to the caller, who frees them.
    sysmem_freeptr(info.instrument);
    sysmem_freeptr(info.markers);

    t_soundfile_info plain{};
    ASSERT_EQ(sndfile_info(path.c_str(), 0, fcc("AIFF"), &plain), 0);
    EXPECT_EQ(plain.instrument, nullptr);
    EXPECT_EQ(plain.markers, nullptr);
    // A file that fails keeps no copy for the caller to forget.
    t_soundfile_info failed{};
    failed.instrument = failed.markers = &failed;
    // INST comes before the failure is known, since the missing COMM shows only at the end of the
    // file. The request pointer must be null again by then.
    const std::string no_comm = Bytes{true, ""}.id("FORM").u32(4 + inst.s.size()).id("AIFF").raw(inst.s).s;
    EXPECT_EQ(sndfile_info(home.file("nocomm.aif", no_comm).c_str(), 0, fcc("AIFF"), &failed), -1);
    EXPECT_EQ(failed.instrument, nullptr);
}

TEST_F(Sndfile, WrittenHeadersHaveTheirLayoutAndReadBack)
{
    struct Case {
        const char *what;
        t_fourcc type;
        long channels, bytes;
        const char *compression;
        size_t length;
        // The type in the header can differ from the one asked for: float data turns AIFF into
        // AIFF-C, and "ULAW" gives a NeXT header.
        t_fourcc read_as;
    } cases[] = {
        {"mono WAVE", fcc("WAVE"), 1, 2, "NONE", 46, fcc("WAVE")},
        {"stereo WAVE float", fcc("WAVE"), 2, 4, "FL32", 46, fcc("WAVE")},
        {"6-channel WAVE", fcc("WAVE"), 6, 3, "NONE", 68, fcc("WAVE")},
        {"6-channel WAVE mu-law", fcc("WAVE"), 6, 1, "ULAW", 68, fcc("WAVE")},
        {"AIFF", fcc("AIFF"), 2, 3, "NONE", 54, fcc("AIFF")},
        {"AIFF-C float", fcc("AIFF"), 2, 4, "FL32", 72, fcc("AIFC")},
        {"AIFF-C double", fcc("AIFF"), 1, 8, "FL64", 72, fcc("AIFC")},
        {"NeXT", fcc("ULAW"), 2, 2, "NONE", 24, fcc("NxTS")},
        {"NeXT float", fcc("ULAW"), 1, 4, "FL32", 24, fcc("NxTS")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Twelve frames of 6 channels at 3 bytes, for example, are 216 bytes.
        const int64_t frames = 12, size = frames * c.channels * c.bytes;
        std::string h = header(c.type, size, c.channels, c.bytes, 48000, fcc(c.compression));
        ASSERT_EQ(h.size(), c.length);
        t_soundfile_info info;
        // Zeros stand in for the samples. A header alone would have its data size cut to nothing,
        // and the frame count would not match.
        ASSERT_EQ(info_of(h + std::string(size_t(size), '\0'), c.read_as, info), 0);
        EXPECT_EQ(info.sr, 48000);
        EXPECT_EQ(info.channels, c.channels);
        EXPECT_EQ(info.bytespersample, c.bytes);
        EXPECT_EQ(info.compression, fcc(c.compression));
        EXPECT_EQ(info.frames, frames);
        EXPECT_EQ(info.dataoffset, int64_t(c.length));
    }
    const std::string six = header(fcc("WAVE"), 0, 6, 2, 44100, fcc("NONE"));
    // The mask follows 20 bytes of format fields, at 12 + 8 + 20 = 40. 0x3F has six bits set, one
    // for each channel.
    EXPECT_EQ(std::string(six.data() + 40, 4), std::string("\x3F\0\0\0", 4)); // the channel mask
    const std::string fl32 = header(fcc("AIFF"), 0, 1, 4, 44100, fcc("FL32"));
    EXPECT_EQ(fl32.substr(8, 4), "AIFC");
    // Written in lower case though asked for in upper case. It is at 50, not at 38 as in aiff(),
    // because the written file has 12 more bytes ahead of these fields.
    EXPECT_EQ(fl32.substr(50, 4), "fl32");
    EXPECT_EQ(fl32.substr(38, 2), std::string("\0\x20", 2)); // 32-bit samples, as the data is
    // A-law samples take one byte each, but the header gives 16 bits.
    EXPECT_EQ(header(fcc("AIFF"), 0, 1, 1, 8000, fcc("ALAW")).substr(38, 2), std::string("\0\x10", 2));

    t_kernel_err err = 0;
    // An empty file shows that the values were refused before anything was written. The same holds
    // for zero channels.
    EXPECT_EQ(header(fcc("OggS"), 100, 2, 2, 44100, fcc("NONE"), &err), "");
    EXPECT_EQ(err, -1);
    EXPECT_EQ(header(fcc("AIFF"), 100, 0, 2, 44100, fcc("NONE"), &err), "");
    EXPECT_EQ(err, -1);
}

} // namespace
