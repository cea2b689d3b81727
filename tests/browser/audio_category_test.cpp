// The audio category over fixture rows and real sound files: rows with
// metadata only, the length slider's range and labels, the built-in
// option, the details, and the preview's playback as the play circle sees
// it (through recording hooks), silent without a device and heard on an
// output device that records what it plays.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <thread>

#include "audio_device_fixtures.h"
#include "categories_fixtures.h"
#include "console_rows.h"
#include "vyl/atom_format.h"
#include "vyl/internal/browser_hooks.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/jaudiowrapper.h"
#include "vyl/internal/jsoundfile.h"
#include "vyl/internal/panelboxes.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/path.h"
#include "vyl/sndfile.h"
#include "vyl/sysfile.h"

namespace categoriestest {

/* What the owner did to each circle, by the circle's number. */
struct Circles {
    std::map<long, long> resets;
    std::map<long, double> progress;
};
Circles g_circles;

void install_circle_hooks()
{
    g_browser_hooks.playcircle_new = [](t_object *) -> void * { return nullptr; };
    g_browser_hooks.playcircle_reset = [](void *c) { ++g_circles.resets[long(reinterpret_cast<t_ptr_int>(c))]; };
    g_browser_hooks.playcircle_setstate = [](void *, long) {};
    g_browser_hooks.playcircle_setprogress = [](void *c, double p) {
        g_circles.progress[long(reinterpret_cast<t_ptr_int>(c))] = p;
    };
}

void *circle(long n)
{
    return reinterpret_cast<void *>(t_ptr_int(n));
}

class AudioCategory : public Categories {
protected:
    void prepare() override
    {
        jsoundfile_initclass();
        wav("short.wav", 44100, 44100 * 4 / 10);  // 0.4 s
        wav("other.wav", 48000, 48000 * 6 / 10);  // 0.6 s at 48 kHz
        install_circle_hooks();
        g_circles = Circles();
    }

    void TearDown() override
    {
        g_browser_hooks = t_browser_hooks{};
        Categories::TearDown();
    }

    /* A mono 16-bit WAVE file of one sample value (silence by default). */
    void wav(const char *name, long rate, long frames, short value = 0)
    {
        const std::string posix = file(name);
        t_filehandle f = nullptr;
        ASSERT_EQ(path_createsysfile(posix.c_str(), 0, 0, &f), 0);
        ASSERT_EQ(sndfile_writeheader(f, vyl_fourcc("WAVE"), frames * 2, 1, 2, rate, vyl_fourcc("NONE")), 0);
        std::vector<char> samples;
        for (long i = 0; i < frames; ++i) {
            samples.push_back(char(value & 0xff));
            samples.push_back(char((value >> 8) & 0xff));
        }
        t_ptr_size n = samples.size();
        ASSERT_EQ(sysfile_write(f, &n, samples.data()), 0);
        sysfile_close(f);
    }

    t_object *owner() { return owner_of("browser_audio"); }

    /* Runs the main thread's queues until the test holds or 10 s pass. */
    static bool until(const std::function<bool()> &done)
    {
        watchtest::pump(done, std::chrono::seconds(10));
        return done();
    }
};

TEST_F(AudioCategory, RowsWithMetadataAreListedByTheSlidersRange)
{
    insert({{"a.wav", "~/s", "a", "audiofile", nullptr, nullptr, nullptr, nullptr, nullptr, R"({"duration": 500})"},
            {"b.wav", "~/s", "b", "audiofile", nullptr, nullptr, nullptr, nullptr, nullptr, R"({"duration": 600})"},
            {"c.wav", "~/s", "c", "audiofile", nullptr, nullptr, nullptr, nullptr, nullptr, R"({"duration": 8499})"},
            {"d.wav", "~/s", "d", "audiofile", nullptr, nullptr, nullptr, nullptr, nullptr, R"({"duration": 8500})"},
            {"e.wav", "~/s", "e", "audiofile", nullptr, nullptr, nullptr, nullptr, nullptr,
             R"({"duration": 1300000})"},
            {"f.wav", "~/s", "f", "audiofile", nullptr, nullptr, nullptr, nullptr, nullptr, "[1, 2]"},
            {"g.wav", "~/s", "g", "audiofile", nullptr, nullptr, nullptr, nullptr, nullptr, "not json"},
            {"h.wav", "~/s", "h", "audiofile", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}});
    t_object *patcher = new_patcher();
    auto *pane = static_cast<Pane *>(object_alloc(pane_class()));
    t_rect r{10, 20, 200, 254};
    object_method(owner(), gensym("filtertab_layout"), pane, patcher, nullptr, &r);
    std::vector<t_object *> sliders = boxes_of(patcher, "rslider");
    ASSERT_EQ(sliders.size(), 1u);
    Names labels;
    std::vector<t_object *> comments = boxes_of(patcher, "comment");
    std::sort(comments.begin(), comments.end(), [](t_object *a, t_object *b) {
        t_rect ra{}, rb{};
        jbox_get_patching_rect(a, &ra);
        jbox_get_patching_rect(b, &rb);
        return ra.y < rb.y;
    });
    for (t_object *label : comments) {
        t_symbol *text = object_attr_getsym(label, gensym("text"));
        labels.emplace_back(text ? text->s_name : "(none)");
    }
    EXPECT_EQ(labels, (Names{"600 samples", "275 ms", "1.1 seconds", "3.5 seconds", "16 seconds"}));
    auto range = [&](t_atom_long low, t_atom_long high) {
        t_atom span[2];
        atom_setlong(span, low);
        atom_setlong(span + 1, high);
        object_setvalueof(sliders[0], 2, span);
        t_dictionary *extra = nullptr;
        object_method(owner(), gensym("ouc_dictionary"), nullptr, nullptr, &extra);
        return listed("browser_audio", "", extra);
    };
    EXPECT_EQ(range(25, 75), (Names{"b", "c"}));
    EXPECT_EQ(pane->initquery, 1);
    EXPECT_EQ(range(0, 127), (Names{"a", "b", "c", "d"}));
    EXPECT_EQ(range(-40, 300), (Names{"a", "b", "c", "d"})); // the slider keeps its handles on its scale
    EXPECT_EQ(listed("browser_audio", ""), (Names{"a", "b", "c", "d", "e"}));
    // The built-in option's check box asks the pane to query again.
    t_rect options{0, 300, 200, 30};
    object_method(owner(), gensym("option_layout"), pane, patcher, nullptr, &options);
    std::vector<t_object *> checks = boxes_of(patcher, "radiogroup");
    ASSERT_EQ(checks.size(), 1u);
    t_atom off;
    atom_setlong(&off, 0);
    object_setvalueof(checks[0], 1, &off);
    EXPECT_EQ(pane->sendquery, 1);
    object_method(owner(), gensym("close"));
    EXPECT_TRUE(boxes_of(patcher, "rslider").empty());
    EXPECT_TRUE(boxes_of(patcher, "comment").empty());
    EXPECT_TRUE(boxes_of(patcher, "radiogroup").empty());
    object_free(patcher);
    object_free(pane);
}

TEST_F(AudioCategory, DetailsNameTheFormatLengthAndChannels)
{
    const struct {
        const char *meta, *details;
    } cases[] = {
        {R"({"format": "WAVE", "duration": 1500, "channels": 2})",
         "Name: x.wav<br/><br/>Format: WAVE<br/>Length: 1.5 seconds<br/>Stereo"},
        {R"({"channels": 6})", "Name: x.wav<br/><br/>Format: Unknown<br/>Length: 0.0 seconds<br/>6 Channels"},
        {R"({"channels": 1})", "Name: x.wav<br/><br/>Format: Unknown<br/>Length: 0.0 seconds<br/>Mono"},
    };
    for (const auto &c : cases) {
        t_dictionary *result = dictionary_new();
        dictionary_appendsym(result, gensym("filename"), gensym("x.wav"));
        t_dictionary *meta = dictionary_new();
        dictionary_deserializeblob(meta, 0, c.meta);
        dictionary_appenddictionary(result, gensym("metadata"), reinterpret_cast<t_object *>(meta));
        EXPECT_EQ(details(owner(), result), c.details);
        object_free(result);
    }
}

TEST_F(AudioCategory, TheCircleFollowsPlaybackWhichIsSilentWithoutADevice)
{
    t_object *o = owner();
    void *component = reinterpret_cast<void *>(1);
    object_method(o, gensym("createpreviewcomponent"), nullptr, &component);
    EXPECT_EQ(component, nullptr); // the test's hook makes none
    auto progress = [](long n) { return g_circles.progress.count(n) ? g_circles.progress[n] : -1.0; };

    // Playing to the end: the progress grows, then the circle is reset.
    object_method(o, gensym("resume"), gensym("short.wav"), circle(1));
    EXPECT_TRUE(until([&] { return progress(1) > 0; }));
    EXPECT_TRUE(until([&] { return g_circles.resets[1] >= 1; }));
    EXPECT_LE(progress(1), 1.0);

    // After the end the same row starts again from the beginning.
    g_circles.progress.clear();
    object_method(o, gensym("resume"), gensym("short.wav"), circle(1));
    EXPECT_TRUE(until([&] { return progress(1) > 0 && progress(1) < 0.9; }));

    // Pausing holds the place; resuming goes on from it.
    object_method(o, gensym("pause"));
    watchtest::pump([] { return false; }, std::chrono::milliseconds(250));
    const double held = progress(1);
    watchtest::pump([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(progress(1), held);
    object_method(o, gensym("resume"), gensym("short.wav"), circle(1));
    EXPECT_TRUE(until([&] { return progress(1) > held; }));

    // A second row resets the first circle and plays from its start; the
    // 48 kHz file's ring runs by its own rate, never past the whole ring.
    const long resets = g_circles.resets[1];
    object_method(o, gensym("resume"), gensym("other.wav"), circle(2));
    EXPECT_EQ(g_circles.resets[1], resets + 1);
    EXPECT_TRUE(until([&] { return progress(2) > 0; }));
    EXPECT_LT(progress(2), 0.9);
    EXPECT_TRUE(until([&] { return g_circles.resets[2] >= 1; }));
    EXPECT_LE(progress(2), 1.0);
    EXPECT_GT(progress(2), 0.6);
    const std::vector<std::string> texts = console_texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "audio browser: no audio output device, the preview is silent"),
              1)
        << console_joined();
}

/* The preview played to an output device: the machine's ALSA devices are
   one that records what it plays into a WAVE file and passes it on to a
   JACK server of the test's own, whose clock paces it. */
class AudioPreviewDevice : public AudioCategory {
protected:
    void prepare() override
    {
        AudioCategory::prepare();
#if defined(__SANITIZE_THREAD__)
        // The JACK library's client thread, which the toolkit's device scan
        // starts in this program, ends with ThreadSanitizer's ignores still
        // on, which the sanitizer reports as a fault of its own (the JACK
        // cycles of the audio tests are left out of that build too).
        GTEST_SKIP() << "the JACK library's thread under ThreadSanitizer";
#endif
        wav("loud.wav", 48000, 48000 * 3 / 10, 8192); // 0.3 s at a quarter of full scale
        server = std::make_unique<audiotest::JackServer>();
        ASSERT_TRUE(server->started());
        recording = file("played.wav");
        audiotest::use_alsa_configuration(home.path(), "pcm.vylrecorder {\n"
                                                       "    type file\n"
                                                       "    slave.pcm \"vylloop\"\n"
                                                       "    file \"" + recording + "\"\n"
                                                       "    format \"wav\"\n"
                                                       "    hint { show on description \"Vyl recorder\" }\n"
                                                       "}\n" + audiotest::alsa_loopback_configuration());
        jaudiowrapper_initclass();
        ASSERT_TRUE(audiotest::wait_until([] {
            t_object *probe = static_cast<t_object *>(
                object_new(gensym("nobox"), gensym("jaudiowrapper"), nullptr, gensym("JACK")));
            t_atom_long outputs = 0;
            if (probe)
                object_method(probe, gensym("getnumoutputchannels"), &outputs);
            object_free(probe);
            return outputs > 0;
        })) << "the JACK server never answered";
    }
    void TearDown() override
    {
        AudioCategory::TearDown();
        server.reset();
    }

    /* The loudest sample of the recording, in full scale.  The server's
       ALSA plug-in takes 32-bit floats only, which the file's header calls
       plain 32-bit samples. */
    double loudest_played() const
    {
        std::ifstream in(recording, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t data = bytes.find("data");
        if (data == std::string::npos)
            return -1;
        float loudest = 0;
        for (size_t at = data + 8; at + sizeof(float) <= bytes.size(); at += sizeof(float)) {
            float sample = 0;
            std::memcpy(&sample, bytes.data() + at, sizeof sample);
            loudest = std::max(loudest, std::fabs(sample));
        }
        return loudest;
    }

    std::unique_ptr<audiotest::JackServer> server;
    std::string recording;
};

TEST_F(AudioPreviewDevice, ThePreviewIsHeardOnTheOutputDeviceToItsEnd)
{
    t_object *o = owner();
    object_method(o, gensym("resume"), gensym("loud.wav"), circle(1));
    EXPECT_TRUE(until([&] { return g_circles.resets[1] >= 1; })) << "the end never came";
    EXPECT_NEAR(loudest_played(), 0.25, 0.01);
    const std::vector<std::string> texts = console_texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "audio browser: no audio output device, the preview is silent"),
              0)
        << console_joined();
}

TEST(AudioCategoryLabels, TheSliderLabelsFollowTheDurationMap)
{
    const struct {
        long index;
        const char *label;
    } cases[] = {{0, "0 samples"}, {6, "60 samples"}, {35, "8000 samples"}, {36, "200 ms"}, {59, "950 ms"},
                 {60, "1.0 seconds"}, {85, "3.0 seconds"}, {98, "6 seconds"}, {127, "1200 seconds"}};
    for (const auto &c : cases)
        EXPECT_EQ(audio_categoryowner_durationlabel(c.index), c.label) << c.index;
}

} // namespace categoriestest
