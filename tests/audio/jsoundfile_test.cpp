// The sound-file object: files of the toolkit's writers opened with their
// rates, channels and lengths; samples read as floats (mixed down, spread
// over more channels, raw words taken as floats); whole files written in
// every format with each writer given its own kind of samples, a failed
// write keeping the old file; AIFF instrument and markers; and playback
// block by block with no device.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>

#include "console_rows.h"
#include "temp_home.h"
#include "whole_file_savers.h"
#include "vyl/internal/jsoundfile.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/sndfile.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

namespace {

constexpr t_fourcc fcc(const char *c)
{
    return soundfile_code(c);
}

// Carries an integer in the pointer-sized form that call() and object_method take. It points to no
// memory, so the receiver must read it as a number.
void *arg(t_ptr_int v)
{
    return reinterpret_cast<void *>(v);
}

/* Writes the planes (one vector a channel) with a toolkit writer. */
void save_with_toolkit(juce::AudioFormat &format, const std::string &path, const std::vector<std::vector<float>> &planes,
                       double rate, int bits, const juce::StringPairArray &metadata = {})
{
    juce::File file(path);
    // An existing file would be opened at its end, and the new sound would follow the old one.
    file.deleteFile();
    auto stream = file.createOutputStream();
    ASSERT_NE(stream, nullptr);
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(stream.get(), rate, unsigned(planes.size()), bits, metadata, 0));
    ASSERT_NE(writer, nullptr) << bits;
    // The writer owns the stream only once it has been made, so the release waits until the writer
    // is known to exist. Released earlier, the stream would leak on failure; not released at all,
    // it would be deleted twice.
    stream.release();
    std::vector<const float *> p;
    for (const auto &plane : planes)
        p.push_back(plane.data());
    // The frame count is that of the first plane, so there must be at least one plane and none may
    // be shorter than the first. The writer is destroyed on return, which completes the header and
    // closes the file, and the test can open it right away.
    ASSERT_TRUE(writer->writeFromFloatArrays(p.data(), int(p.size()), int(planes[0].size())));
}

// A sawtooth that starts again every 100 frames. With a scale of 0.5 it climbs from 0 to 0.495 at
// frame 99 and is back at 0 at frame 100.
std::vector<float> ramp(size_t frames, float scale)
{
    std::vector<float> v(frames);
    for (size_t i = 0; i < frames; ++i)
        v[i] = scale * float(i % 100) / 100.0f;
    return v;
}

// Holds one sound-file object and a folder for each test. A test names a file with one of the two
// open helpers, then reads, writes or plays through call(). The console is emptied at the start,
// so a message found later belongs to the running test.
class SoundFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        vyl::console::clear();
        jsoundfile_initclass();
        x = static_cast<t_object *>(object_new(gensym("nobox"), gensym("jsoundfile")));
        ASSERT_NE(x, nullptr);
        char rest[MAX_PATH_CHARS] = "";
        ASSERT_EQ(path_frompathname((home.path() + "/").c_str(), &folder, rest), 0);
        ASSERT_LT(folder, 0); // a folder of the file system
    }
    void TearDown() override { object_free(x); }

    std::string path_of(const std::string &name) const { return home.path() + "/" + name; }

    // Five arguments are always passed on, null where the test gives none, so a selector that
    // takes fewer gets extra nulls. Doubles do not fit here: they go by pointer, as for "speed",
    // or through set_rate().
    t_atom_long call(const char *selector, void *a = nullptr, void *b = nullptr, void *c = nullptr,
                     void *d = nullptr, void *e = nullptr)
    {
        return reinterpret_cast<t_ptr_int>(object_method(x, gensym(selector), a, b, c, d, e));
    }
    /* Opens the file by its system path (so "writefloats" may write it). */
    t_atom_long open_path(const std::string &name, t_atom_long channels = 0, t_atom_long frames = 0)
    {
        // The two counts matter for playback: the channels to play and the frames of the ring. The
        // reading and writing tests leave both at 0.
        return call("open", arg(folder), const_cast<char *>(name.c_str()), arg(channels), arg(frames));
    }
    /* Opens the file through a file handle, read whole into memory. */
    t_atom_long open_in_folder(const std::string &name)
    {
        // The temporary path string lives until the call returns and no longer.
        return call("open", arg(0), const_cast<char *>(path_of(name).c_str()), arg(0), arg(0));
    }
    std::vector<float> read(uint32_t start, uint32_t frames, int channels)
    {
        // The buffer starts at -9, a value none of the test files holds, so samples that were not
        // written can be told from silence, which is 0.
        std::vector<float> out(size_t(frames) * size_t(channels), -9.0f);
        call("readfloats", out.data(), arg(start), arg(frames), arg(channels));
        return out;
    }
    t_atom_long write(const std::vector<float> &interleaved, int channels, int bits, bool floats)
    {
        // Frames are samples divided by channels: six samples in two channels make three frames,
        // and an empty vector makes none. The file name, format and rate are not given here but
        // come from earlier calls on the object.
        return call("writefloats", const_cast<float *>(interleaved.data()),
                    arg(t_ptr_int(interleaved.size()) / channels), arg(channels), arg(bits), arg(floats));
    }
    t_atom_long set_rate(double rate)
    {
        using Rate = t_atom_long (*)(t_object *, double);
        // Called through its real signature because the rate is a double. The result is the rate
        // the object keeps, a whole number: 48000.7 gives 48000.
        return reinterpret_cast<Rate>(reinterpret_cast<void (*)()>(object_getmethod(x, gensym("sr"))))(x, rate);
    }

    TempHome home;
    t_object *x = nullptr;
    t_pathid folder = 0;
};

TEST_F(SoundFile, FilesOfTheToolkitsWritersOpenWithTheirRatesChannelsAndFrames)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    // `most_bits` ends the inner loop at what each toolkit writer can make: 32 bits for WAVE but
    // 24 for AIFF.
    struct Kind {
        juce::AudioFormat *format;
        const char *suffix;
        t_fourcc code;
        int most_bits;
    } kinds[] = {{&wav, ".wav", fcc("WAVE"), 32}, {&aiff, ".aif", fcc("AIFF"), 24}};
    for (const Kind &k : kinds)
        for (int channels = 1; channels <= 6; ++channels)
            for (int bits = 8; bits <= k.most_bits; bits += 8) {
                SCOPED_TRACE(std::string(k.suffix) + " " + std::to_string(channels) + " channels " +
                             std::to_string(bits) + " bits");
                const std::string name = "t" + std::to_string(channels) + "_" + std::to_string(bits) + k.suffix;
                // The rate depends on the channel count, from 9,000 to 14,000, so a rate left over
                // from a file with another count would show.
                const double rate = 8000 + 1000 * channels;
                save_with_toolkit(*k.format, path_of(name), std::vector<std::vector<float>>(size_t(channels), ramp(334, 0.5f)),
                                  rate, bits);
                t_soundfile_info info{};
                // The header is checked twice, first by the plain function without the object and
                // then through the object's getters, and both have to agree with what was written.
                ASSERT_EQ(sndfile_info(name.c_str(), folder, 0, &info), 0);
                EXPECT_EQ(info.sr, int32_t(rate));
                EXPECT_EQ(info.channels, channels);
                EXPECT_EQ(info.frames, 334);
                EXPECT_EQ(info.bytespersample, bits / 8);
                ASSERT_EQ(open_in_folder(name), 0);
                EXPECT_EQ(call("getformat"), t_atom_long(k.code));
                EXPECT_EQ(call("getchannelcount"), channels);
                EXPECT_EQ(call("getlength"), 334);
                EXPECT_EQ(call("getsr"), t_atom_long(rate));
                EXPECT_EQ(call("getbitspersample"), bits);
            }
}

TEST_F(SoundFile, OggVorbisFilesOpenAndReadUnderNoCodeOfTheirOwn)
{
    juce::OggVorbisAudioFormat ogg;
    std::vector<float> tone(4410);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * float(std::sin(double(i) * 0.1));
    // Both channels carry the same tone, so the mix down to one channel, read below, is the tone
    // itself. Vorbis is lossy, hence the wide tolerance of 0.05.
    save_with_toolkit(ogg, path_of("tone.ogg"), {tone, tone}, 44100, 16);
    ASSERT_EQ(open_in_folder("tone.ogg"), 0);
    EXPECT_EQ(call("getformat"), t_atom_long(fcc("????")));
    EXPECT_EQ(call("getchannelcount"), 2);
    EXPECT_EQ(call("getlength"), 4410);
    const std::vector<float> back = read(1000, 100, 1);
    for (size_t i = 0; i < back.size(); ++i)
        EXPECT_NEAR(back[i], tone[1000 + i], 0.05) << i;
}

TEST_F(SoundFile, AHeaderWrittenHerePlusFloatSamplesReadsBackItsValues)
{
    const std::vector<float> samples = {0.5f, -0.5f, 0.25f, -0.25f, 1.0f, -1.0f};
    t_filehandle f = nullptr;
    ASSERT_EQ(path_createsysfile(path_of("floats.wav").c_str(), 0, 0, &f), 0);
    // The header is given the size of the sample data before the data is written: 24 bytes are six
    // floats of 4 bytes, or three frames of two channels. The samples written next have to fill
    // exactly that.
    ASSERT_EQ(sndfile_writeheader(f, fcc("WAVE"), 24, 2, 4, 44100, fcc("FL32")), 0);
    t_ptr_size n = 24;
    ASSERT_EQ(sysfile_write(f, &n, samples.data()), 0); // little-endian floats, as this machine's
    // Closed before the object opens the file, so that all of it can be read.
    sysfile_close(f);
    ASSERT_EQ(open_path("floats.wav"), 0);
    EXPECT_EQ(call("getlength"), 3);
    EXPECT_EQ(call("getchannelcount"), 2);
    EXPECT_EQ(call("getisfloatdata"), 1);
    EXPECT_EQ(read(0, 3, 2), samples);
}

TEST_F(SoundFile, ReadingMixesDownToOneChannelAndCopiesIntoMore)
{
    juce::WavAudioFormat wav;
    // At 32 bits the WAVE writer stores floats, so the values come back without rounding and can
    // be compared exactly.
    save_with_toolkit(wav, path_of("stereo.wav"), {std::vector<float>(4, 0.5f), std::vector<float>(4, -0.25f)}, 44100, 32);
    ASSERT_EQ(open_in_folder("stereo.wav"), 0);
    // The mix is the mean of the channels: (0.5 - 0.25) / 2 = 0.125.
    for (float v : read(0, 4, 1))
        EXPECT_FLOAT_EQ(v, 0.125f);
    const std::vector<float> four = read(1, 2, 4);
    // Channels the file does not have repeat its last one, so the third and fourth are copies of
    // the second.
    EXPECT_EQ(four, (std::vector<float>{0.5f, -0.25f, -0.25f, -0.25f, 0.5f, -0.25f, -0.25f, -0.25f}));
    // Frames past the end read as silence; a closed object reads nothing.
    EXPECT_EQ(read(3, 2, 2), (std::vector<float>{0.5f, -0.25f, 0.0f, 0.0f}));
    call("close");
    // The -9 put there by read() is still in place, so the closed object left the buffer alone and
    // did not fill it with silence.
    EXPECT_EQ(read(0, 1, 1), std::vector<float>{-9.0f});
    EXPECT_EQ(call("getlength"), 0);
}

TEST_F(SoundFile, RawFilesAreBigEndianWordsTakenAsFloatsWhenForced)
{
    std::string bytes;
    const float values[] = {0.5f, -2.0f, 1.25f};
    for (float v : values) {
        uint32_t w;
        std::memcpy(&w, &v, 4);
        // Highest byte first, whatever the byte order of the machine: 0.5f is 0x3F000000 and is
        // stored as 3F 00 00 00.
        for (int b = 3; b >= 0; --b)
            bytes.push_back(char(w >> (8 * b)));
    }
    home.file("words.raw", bytes);
    // With no header to say otherwise, a raw file is one channel of 4-byte words at 44,100 Hz, so
    // 4,000 bytes make 1,000 frames.
    home.file("silence.data", std::string(4000, '\0'));
    ASSERT_EQ(open_in_folder("silence.data"), 0);
    EXPECT_EQ(call("getformat"), t_atom_long(fcc("DATA")));
    EXPECT_EQ(call("getlength"), 1000);
    EXPECT_EQ(call("getchannelcount"), 1);
    EXPECT_EQ(call("getsr"), 44100);

    ASSERT_EQ(open_path("words.raw"), 0);
    EXPECT_EQ(call("getlength"), 3);
    const std::vector<float> as_ints = read(0, 3, 1);
    for (int i = 0; i < 3; ++i) {
        uint32_t w;
        std::memcpy(&w, &values[i], 4);
        // Unforced, each word is an integer scaled by about 1 / 2^31. The bits of 0.5f are then
        // 0x3F000000, which reads as 0.4921875.
        EXPECT_FLOAT_EQ(as_ints[size_t(i)], float(int32_t(w) * 4.656613e-10));
    }
    // Set while the file is open: the next read takes the same words as floats, with no second
    // open.
    object_attr_setchar(x, gensym("forcefloat"), 1);
    EXPECT_EQ(read(0, 3, 1), std::vector<float>(values, values + 3));
}

TEST_F(SoundFile, WrittenFilesReadBackInEachFormat)
{
    const std::vector<float> stereo = {0.5f, -0.5f, 0.25f, -0.125f, 0.0f, 0.999f, -1.0f, 0.1f};
    // `step` is the largest error allowed: one step of the integer format, 1 / 32768 for 16 bits
    // and 1 / 8388608 for 24, or 0 where floats must come back exactly. `floats` is what the
    // caller asks for; the file's own kind follows from format and depth.
    struct Case {
        const char *name;
        const char *format;
        int bits;
        bool floats;
        float step;
        int file_bits;
    } cases[] = {
        {"w16.wav", "WAVE", 16, false, 1.0f / 32768, 16},
        {"w32.wav", "WAVE", 32, false, 0, 32},  // a float writer is given floats
        {"w32f.wav", "WAVE", 32, true, 0, 32},
        {"f24.flac", "FLAC", 24, false, 1.0f / 8388608, 24},
        {"f16.flac", "FLAC", 16, true, 1.0f / 32768, 16},  // an integer writer is given integers
        {"a16.aif", "AIFF", 16, false, 1.0f / 32768, 16},
        {"a32f.aif", "AIFF", 32, true, 0, 32},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The open fails, and its result is ignored on purpose: it gives the object the name
        // writefloats will use. Format and rate have to be set before the write.
        open_path(c.name); // no such file yet: it stays named
        call("format", arg(t_ptr_int(fcc(c.format))));
        EXPECT_EQ(set_rate(48000.7), 48000);
        ASSERT_EQ(write(stereo, 2, c.bits, c.floats), 0);
        // Opened again so that the getters and the samples below describe the file on disk.
        ASSERT_EQ(open_path(c.name), 0);
        EXPECT_EQ(call("getsr"), 48000);
        EXPECT_EQ(call("getlength"), 4);
        EXPECT_EQ(call("getbitspersample"), c.file_bits);
        const std::vector<float> back = read(0, 4, 2);
        for (size_t i = 0; i < stereo.size(); ++i)
            EXPECT_NEAR(back[i], stereo[i], c.step) << i;
    }
    juce::AiffAudioFormat aiff; // the toolkit's own reader takes the AIFF-C float file as floats
    // The reader takes over the input stream, and `true` has the stream deleted even when no
    // reader can be made, so the bare `new` does not leak.
    std::unique_ptr<juce::AudioFormatReader> r(aiff.createReaderFor(new juce::FileInputStream(juce::File(path_of("a32f.aif"))), true));
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->usesFloatingPointData);
    const std::string a = file_contents(path_of("a32f.aif"));
    // Bytes 0 to 7 are the FORM name and size. The type follows at byte 8, and FVER is the first
    // chunk after it.
    EXPECT_EQ(a.substr(8, 8), "AIFCFVER");
    // 0x15 is 21, the length of the text that follows, as a Pascal string. The literal is split
    // there because the digits "32" would otherwise be read as part of the hex escape.
    EXPECT_NE(a.find(std::string("fl32\x15" "32-bit floating point")), std::string::npos);
}

TEST_F(SoundFile, TwentyFourBitsByDefaultAndRawSixteenBitsBigEndian)
{
    open_path("loud.wav");
    call("format", arg(t_ptr_int(fcc("WAVE"))));
    set_rate(44100);
    // A depth of 0 asks for the default, which is 24 bits, so 3 bytes a sample below.
    ASSERT_EQ(write({1.5f, -1.5f}, 1, 0, false), 0);
    t_soundfile_info info{};
    ASSERT_EQ(sndfile_info(path_of("loud.wav").c_str(), 0, 0, &info), 0);
    EXPECT_EQ(info.bytespersample, 3);
    const std::string wave = file_contents(path_of("loud.wav"));
    // Samples beyond full scale are clipped and do not wrap: 1.5 becomes 0x7FFFFF and -1.5 becomes
    // 0x800000, lowest byte first in a WAVE file. The explicit length is needed because of the
    // zero bytes.
    EXPECT_EQ(wave.substr(size_t(info.dataoffset), 6), std::string("\xFF\xFF\x7F\x00\x00\x80", 6));

    open_path("out.raw");
    call("format", arg(t_ptr_int(fcc("DATA"))));
    ASSERT_EQ(write({0.5f, -0.5f, 0.25f, 0.0f}, 2, 16, false), 0);
    // Comparing the whole file also shows that it has no header: four samples of 2 bytes are all 8
    // bytes. The two signs differ by one, 0.5 giving 0x3FFF (16,383) and -0.5 giving 0xC000
    // (-16,384).
    EXPECT_EQ(file_contents(path_of("out.raw")), std::string("\x3F\xFF\xC0\x00\x1F\xFF\x00\x00", 8));
}

TEST_F(SoundFile, FailedWritesSaySoAndKeepTheOldFile)
{
    // Without a named file, or in a missing folder.
    EXPECT_EQ(write({0.5f}, 1, 16, false), -1);
    // Here the object has a name but the stream cannot be made, because the folder does not exist;
    // the write before this failed for want of any name.
    open_path("missing/out.wav");
    EXPECT_EQ(write({0.5f}, 1, 16, false), -1);
    EXPECT_TRUE(console_has("jsoundfile_writefloats: could not create output stream. check permissions of output "
                            "directory."));
    // Nothing to write; a writer that cannot be made.
    open_path("x.flac");
    EXPECT_EQ(write({}, 1, 16, false), -1);
    EXPECT_EQ(write({0.5f}, 1, 12, false), -1);
    EXPECT_TRUE(console_has("jsoundfile_writefloats: bogus format specified"));
    // Both refusals, of no frames and of 12 bits, leave no empty file behind.
    EXPECT_FALSE(juce::File(path_of("x.flac")).exists());

    WholeFileSaver saver{"jsoundfile", [&] { return path_of("kept.wav"); },
                         [&](int n) {
                             open_path("kept.wav");
                             call("format", arg(t_ptr_int(fcc("WAVE"))));
                             // The length depends on n, 100 samples for each generation, so files
                             // of different generations differ in size.
                             return write(std::vector<float>(size_t(100 * n), 0.25f), 1, 16, false) == 0;
                         }};
    whole_file_savers::check_full_disk(saver);
}

TEST_F(SoundFile, AiffInstrumentAndMarkersAreTheFilesOwn)
{
    juce::StringPairArray meta;
    // The two loops use the markers in opposite order, 1 to 2 and 2 to 1, so a getter that mixed
    // up start and end, or the two loops, would answer wrongly.
    for (auto [k, v] : {std::pair{"MidiUnityNote", "60"}, {"Detune", "-5"}, {"LowNote", "36"}, {"HighNote", "96"},
                        {"LowVelocity", "1"}, {"HighVelocity", "127"}, {"Gain", "-6"}, {"Loop0Type", "1"},
                        {"Loop0StartIdentifier", "1"}, {"Loop0EndIdentifier", "2"}, {"Loop1Type", "2"},
                        {"Loop1StartIdentifier", "2"}, {"Loop1EndIdentifier", "1"}, {"NumCuePoints", "2"},
                        {"Cue0Identifier", "1"}, {"Cue0Offset", "100"}, {"Cue1Identifier", "2"},
                        {"Cue1Offset", "500"}})
        meta.set(k, v);
    juce::AiffAudioFormat aiff;
    save_with_toolkit(aiff, path_of("inst.aif"), {ramp(1000, 0.5f)}, 44100, 16, meta);
    ASSERT_EQ(open_in_folder("inst.aif"), 0);
    // The loop getters answer marker identifiers, not frames. searchmarkers turns an identifier
    // into its position: the sustain loop ends at marker 2, which lies at frame 500.
    const std::pair<const char *, t_atom_long> fields[] = {
        {"getbasepitch", 60}, {"getdetune", -5}, {"getlowpitch", 36}, {"gethighpitch", 96},
        {"getlowvelocity", 1}, {"gethighvelocity", 127}, {"getgain", -6}, {"getsustainloopmode", 1},
        {"getsustainloopstart", 1}, {"getsustainloopend", 2}, {"getreleaseloopmode", 2},
        {"getreleaseloopstart", 2}, {"getreleaseloopend", 1}};
    for (const auto &[selector, value] : fields)
        EXPECT_EQ(call(selector), value) << selector;
    EXPECT_EQ(call("searchmarkers", arg(2)), 500);
    EXPECT_EQ(call("searchmarkers", arg(1)), 100);
    // An unknown identifier answers 0, which cannot be told from a marker at frame 0.
    EXPECT_EQ(call("searchmarkers", arg(9)), 0);
    call("close");
    // Closing forgets the markers, while the instrument fields below survive it.
    EXPECT_EQ(call("searchmarkers", arg(2)), 0);
    EXPECT_EQ(call("getbasepitch"), 60); // the instrument stays until another file has one
}

// Stands in as the target of the end callback. It is no real object: note() casts the pointer back
// to Ended, which works because the callback is given the very pointer passed to "setcallback".
// The struct has to outlive the playback.
struct Ended {
    int calls = 0;
    static void note(t_object *o) { ++reinterpret_cast<Ended *>(o)->calls; }
};

TEST_F(SoundFile, PlaysBlockByBlockAndSaysOnceWhenItHasEnded)
{
    juce::WavAudioFormat wav;
    save_with_toolkit(wav, path_of("play.wav"), {std::vector<float>(48000, 0.5f)}, 48000, 16);
    // Asks for two channels of a one-channel file, so its samples must turn up in both outputs,
    // and for a ring of 2,048 frames. Preparing with block size and rate, then starting, comes
    // before the first block.
    ASSERT_EQ(open_path("play.wav", 2, 2048), 0);
    Ended ended;
    call("setcallback", &ended, reinterpret_cast<void *>(&Ended::note));
    const double rate = 48000;
    // The rate goes by pointer, because call() cannot carry a double.
    call("preparetoplay", arg(512), const_cast<double *>(&rate));
    call("start");
    std::vector<double> left(512), right(512);
    double *out[] = {left.data(), right.data()};
    double position = -1;
    for (int block = 0; block < 47; ++block) // 24,064 frames: just past half
        call("playsamples", arg(2), arg(512), out);
    call("getposition", &position);
    // The position is in seconds: 47 blocks of 512 frames are 24,064 frames, at 48,000 a second
    // about 0.501.
    EXPECT_NEAR(position, 24064.0 / 48000, 0.02);
    EXPECT_NEAR(left[100], 0.5, 1e-3);
    EXPECT_NEAR(right[100], 0.5, 1e-3);
    const double backwards = -1;
    // A negative speed is ignored, so the next block moves the position on by its plain 512
    // frames, about 0.0107 s.
    call("speed", const_cast<double *>(&backwards));
    call("playsamples", arg(2), arg(512), out);
    double after = 0;
    call("getposition", &after);
    EXPECT_NEAR(after - position, 512.0 / 48000, 1e-3) << "the ratio stays 1";
    // After 48 blocks 24,576 frames have been played and 23,424 are left, less than 46 blocks. The
    // remaining ones run past the end, yet the callback comes once and the output is silence.
    for (int block = 0; block < 60; ++block)
        call("playsamples", arg(2), arg(512), out);
    EXPECT_EQ(ended.calls, 1);
    EXPECT_EQ(left[511], 0.0);
    // One array where two are played: only it is written.  A block longer
    // than the ring grows it.
    call("start");
    // Filled with 7 so that samples left unwritten would show. At 4,096 frames the block is twice
    // the ring asked for at opening, and its last sample has to be sound too.
    std::vector<double> only(4096, 7.0);
    double *one[] = {only.data()};
    call("playsamples", arg(1), arg(4096), one);
    EXPECT_NEAR(only[4095], 0.5, 1e-3);
}

// Files that lead the toolkit's readers astray are refused, by either road:
// an extensible WAVE file of more than 128 channels (numbered past the end
// of the toolkit's channel types), and files whose frames are larger than
// the buffer the toolkit's readers read whole frames through (a read that
// never ends).
TEST_F(SoundFile, FilesTheToolkitsReadersCannotTakeAreRefused)
{
    for (long channels : {1440L, 1441L, 2000L}) {
        t_filehandle f = nullptr;
        ASSERT_EQ(path_createsysfile(path_of("wide.aif").c_str(), 0, 0, &f), 0);
        // Four frames of 4-byte samples, so the data size of 16 bytes a channel matches what is
        // written below. With 1,440 channels a frame has 5,760 bytes and is still taken; 1,441
        // channels make 5,764 and are refused.
        ASSERT_EQ(sndfile_writeheader(f, fcc("AIFF"), 4 * channels * 4, channels, 4, 44100, fcc("NONE")), 0);
        t_ptr_size n = t_ptr_size(16 * channels);
        ASSERT_EQ(sysfile_write(f, &n, std::string(size_t(n), '\0').data()), 0);
        sysfile_close(f);
        const t_atom_long expected = channels > 1440 ? -1 : 0;
        EXPECT_EQ(open_path("wide.aif"), expected) << channels;
        if (channels > 1440) {
            EXPECT_EQ(open_in_folder("wide.aif"), -1) << channels;
        }
    }
    // Samples of no bits: the toolkit's AIFF reader would divide by a frame
    // of 0 bytes.
    const std::string filler(16, '\0');
    t_filehandle f = nullptr;
    ASSERT_EQ(path_createsysfile(path_of("nobits.aif").c_str(), 0, 0, &f), 0);
    ASSERT_EQ(sndfile_writeheader(f, fcc("AIFF"), 16, 1, 1, 44100, fcc("NONE")), 0);
    t_ptr_size n = 16;
    ASSERT_EQ(sysfile_write(f, &n, filler.data()), 0);
    sysfile_close(f);
    std::string nobits = file_contents(path_of("nobits.aif"));
    // The size field is the 16-bit number at bytes 26 and 27: 12 bytes of FORM header, 8 of chunk
    // header, 2 of channels and 4 of frames come before it. Its high byte is already 0 for 8-bit
    // samples, so clearing the low one is enough.
    nobits[27] = 0; // the sample size: 0 bits
    home.file("nobits.aif", nobits);
    EXPECT_EQ(open_path("nobits.aif"), -1);
    // A chunk claiming 2 GB in a file of a few bytes, with some of what it
    // claims or its header alone (the file's last 8 bytes).
    const std::string aiff_head("FORM\0\0\0\x96" "AIFCCOMM\0\0\0\x12\0\1\0\0\0\x10\0\x10\x40\x0e\xac\x44\0\0\0\0\0\0", 38);
    // The strings carry explicit lengths because they contain zero bytes, at which a plain literal
    // would end. In markers.aif the chunk of 10 bytes has room for one marker (a 2-byte count,
    // then identifier, position and name in 8) but counts 0xFFFF, or 65,535.
    for (const auto &[name, claims] :
         {std::pair{"claims.wav", std::string("RIFF\x30\0\0\0WAVEsmpl\0\0\0\x80", 20) + std::string(16, '\0')},
          {"ends.wav", std::string("RIFF\x30\0\0\0WAVEsmpl\0\0\0\x80", 20) + std::string(2, '\0')},
          {"header.wav", std::string("RIFF\x30\0\0\0WAVEsmpl\0\0\0\x80", 20)},
          {"header.aif", aiff_head + std::string("INST\xaa\xaf\xb4\xb9", 8)},
          // Markers counted past their chunk's end, read by the toolkit's
          // reader one by one all the same.
          {"markers.aif", aiff_head + std::string("MARK\0\0\0\x0a\xff\xff\0\1\0\0\0\x0a\1a", 18) +
                              std::string("SSND\0\0\0\x10", 8) + std::string(16, '\0')}}) {
        home.file(name, claims);
        EXPECT_EQ(open_in_folder(name), -1) << name;
        EXPECT_EQ(open_path(name), -1) << name;
    }
    // Tries the last channel count that is taken, the first that is refused and one well beyond.
    // The count is written as a single byte below, so it must stay under 256.
    for (int channels : {128, 129, 200}) {
        std::string fmt(40, '\0');
        // Lowest byte first: format tag 0xFFFE for an extensible file, the channel count, then
        // 0xAC44, which is 44,100 Hz. Byte 14 of the same chunk is the sample size, 16 bits.
        const unsigned char head[] = {0xFE, 0xFF, uint8_t(channels), 0, 0x44, 0xAC, 0, 0};
        std::memcpy(fmt.data(), head, sizeof head);
        fmt[14] = 16;
        std::string wave = std::string("RIFF\x44\0\0\0WAVEfmt \x28\0\0\0", 20) + fmt + std::string("data\0\0\0\0", 8);
        home.file("many.wav", wave);
        if (channels <= 128) {
            EXPECT_EQ(open_in_folder("many.wav"), 0) << "offered to every reader";
            continue;
        }
        EXPECT_EQ(open_in_folder("many.wav"), -1) << channels;
        EXPECT_EQ(open_path("many.wav"), -1) << channels;
    }
}

TEST_F(SoundFile, WithoutAFileNothingPlaysAndGettersAnswerZero)
{
    // Compared with 0 and not with -1, because a missing file passes on the error of opening it. A
    // file that opens but holds no sound answers -1.
    EXPECT_NE(open_in_folder("nothing.wav"), 0); // the error of opening it
    home.file("words.wav", "words, not sound");
    EXPECT_EQ(open_path("words.wav"), -1);
    std::vector<double> block(64, 3.0);
    double *out[] = {block.data()};
    call("playsamples", arg(1), arg(64), out);
    // The block was filled with 3, so the zeros prove that playsamples writes silence when there
    // is no file and does not leave the buffer as it was.
    EXPECT_EQ(block, std::vector<double>(64, 0.0));
    double position = 9;
    call("getposition", &position);
    EXPECT_EQ(position, 0.0);
    for (const char *getter : {"getsr", "getchannelcount", "getlength", "getbitspersample", "getisfloatdata"})
        EXPECT_EQ(call(getter), 0) << getter;
    // Unlike the other getters, the format has a value even with no file open.
    EXPECT_EQ(call("getformat"), t_atom_long(fcc("FLAC")));
}

} // namespace

namespace {

// The audio thread plays blocks while another thread starts, stops, loops
// and changes speed, and asks the position: every block comes out whole.
TEST_F(SoundFile, ControlsFromAnotherThreadWhileBlocksPlay)
{
    juce::WavAudioFormat wav;
    save_with_toolkit(wav, path_of("loop.wav"), {std::vector<float>(4800, 0.25f)}, 48000, 16);
    ASSERT_EQ(open_path("loop.wav", 1, 1024), 0);
    const double rate = 48000;
    call("preparetoplay", arg(256), const_cast<double *>(&rate));
    // Looping is on before the first block, so the short file of 0.1 s does not simply run out.
    // From here on the main thread switches it on and off.
    call("loop", arg(1));
    call("start");
    std::atomic<bool> done{false};
    std::atomic<int> blocks{0};
    // The thread uses `x`, `done` and `blocks` by reference, so it has to be joined before the
    // test returns. Between here and the join the checks are EXPECTs, because an ASSERT would
    // return early and destroy a running thread, which ends the program.
    std::thread audio([&] {
        std::vector<double> block(256);
        double *out[] = {block.data()};
        while (!done) {
            object_method(x, gensym("playsamples"), arg(1), arg(256), out);
            ++blocks;
            std::this_thread::sleep_for(std::chrono::microseconds(100)); // a device's callbacks come paced

        }
    });
    // The three controls change at different paces: speed repeats every 4 rounds (0.5, 1, 1.5, 2),
    // start and stop every 3, with a stop first, and looping every 2. All combinations have
    // therefore come up after 12 rounds.
    for (int i = 0; i < 200; ++i) {
        const double ratio = 0.5 + (i % 4) * 0.5;
        call("speed", const_cast<double *>(&ratio));
        call(i % 3 ? "start" : "stop");
        call("loop", arg(i % 2));
        double position = 0;
        call("getposition", &position);
        EXPECT_GE(position, 0.0);
    }
    // The 200 rounds may be over before the audio thread has done much, so the test waits for at
    // least 100 blocks before it ends the thread. `blocks` counts while playback is stopped too,
    // so a final "stop" cannot hang the wait.
    while (blocks < 100)
        std::this_thread::yield();
    done = true;
    audio.join();
}

} // namespace
